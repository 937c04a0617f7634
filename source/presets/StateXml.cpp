#include "presets/StateXml.h"

#include <cstring>
#include <expat.h>
#include <string>
#include <vector>

namespace
{
constexpr juce::uint32 kHostStateMagic = 0x21324356; // "VC2!" read little-endian
constexpr int kHostStateHeaderBytes = 8;

// Names the framework's elements and identifiers accept everywhere: ASCII letters, digits and
// "_:.-", not starting with a digit, "." or "-".
bool isPlainXmlName (const char* name)
{
    const auto isStart = [] (char c)
    { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; };
    if (! isStart (*name))
        return false;
    for (auto* c = name + 1; *c != 0; ++c)
        if (! isStart (*c) && ! (*c >= '0' && *c <= '9') && *c != '.' && *c != '-')
            return false;
    return true;
}

// Turns expat's events into the framework's element tree, stopping the parser at the first thing
// it refuses. Text that is only whitespace is dropped, as the framework's parser does.
class TreeBuilder
{
public:
    TreeBuilder()
        : parser (XML_ParserCreate ("UTF-8"))
    {
        if (parser == nullptr)
            return;
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &TreeBuilder::elementStarts, &TreeBuilder::elementEnds);
        XML_SetCharacterDataHandler (parser, &TreeBuilder::textArrives);
        // Entity declarations live in the document type; without one, no entity can expand.
        XML_SetStartDoctypeDeclHandler (parser, &TreeBuilder::documentTypeStarts);
        XML_SetProcessingInstructionHandler (parser, &TreeBuilder::instructionArrives);
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    TreeBuilder (const TreeBuilder&) = delete;
    TreeBuilder& operator= (const TreeBuilder&) = delete;

    std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes)
    {
        if (parser == nullptr || numBytes > kMaximumStateXmlBytes)
            return nullptr;
        const auto status = XML_Parse (parser, text, static_cast<int> (numBytes), XML_TRUE);
        if (status != XML_STATUS_OK || refused || ! openElements.empty())
            return nullptr;
        return std::move (root);
    }

private:
    static TreeBuilder& from (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    static void XMLCALL elementStarts (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        from (userData).startElement (name, attributes);
    }

    static void XMLCALL elementEnds (void* userData, const XML_Char*)
    {
        auto& builder = from (userData);
        builder.flushText();
        if (! builder.openElements.empty())
            builder.openElements.pop_back();
    }

    static void XMLCALL textArrives (void* userData, const XML_Char* text, int length)
    {
        auto& builder = from (userData);
        if (! builder.refused && length > 0)
            builder.pendingText.append (text, static_cast<size_t> (length));
    }

    static void XMLCALL documentTypeStarts (void* userData, const XML_Char*, const XML_Char*, const XML_Char*,
                                            int)
    {
        from (userData).refuse();
    }

    // No state holds a processing instruction inside an element; the framework's parser never
    // returned from one followed by text, so such documents stay refused wherever they come from.
    static void XMLCALL instructionArrives (void* userData, const XML_Char*, const XML_Char*)
    {
        auto& builder = from (userData);
        if (! builder.openElements.empty())
            builder.refuse();
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    bool countItem()
    {
        if (++itemCount <= kMaximumStateXmlItems)
            return true;
        refuse();
        return false;
    }

    void startElement (const XML_Char* name, const XML_Char** attributes)
    {
        flushText();
        if (refused || static_cast<int> (openElements.size()) >= kMaximumStateXmlDepth || ! countItem() ||
            ! isPlainXmlName (name))
        {
            refuse();
            return;
        }

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            if (! countItem() || ! isPlainXmlName (attribute[0]))
            {
                refuse();
                return;
            }
            element->setAttribute (juce::Identifier (attribute[0]), juce::String::fromUTF8 (attribute[1]));
        }

        auto* added = element.get();
        if (openElements.empty())
            root = std::move (element);
        else
            openElements.back()->addChildElement (element.release());
        openElements.push_back (added);
    }

    void flushText()
    {
        if (pendingText.empty())
            return;
        const auto text = juce::String::fromUTF8 (pendingText.data(), static_cast<int> (pendingText.size()));
        pendingText.clear();
        if (refused || openElements.empty() || text.trim().isEmpty() || ! countItem())
            return;
        openElements.back()->addTextElement (text);
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> openElements;
    std::string pendingText;
    int itemCount = 0;
    bool refused = false;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseStateXmlFromUtf8 (const char* text, size_t numBytes)
{
    if (text == nullptr)
        return nullptr;
    if (const auto* end = static_cast<const char*> (std::memchr (text, 0, numBytes)))
        numBytes = static_cast<size_t> (end - text);
    return TreeBuilder().parse (text, numBytes);
}

std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text)
{
    return parseStateXmlFromUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parseStateXmlFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > static_cast<juce::int64> (kMaximumStateXmlBytes))
        return nullptr;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return nullptr;
    return parseStateXmlFromUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseStateXmlFromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= kHostStateHeaderBytes ||
        juce::ByteOrder::littleEndianInt (data) != kHostStateMagic)
        return nullptr;

    const auto length =
        static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + kHostStateHeaderBytes;
    const auto textBytes = std::min (sizeInBytes - kHostStateHeaderBytes, length);
    return parseStateXmlFromUtf8 (text, static_cast<size_t> (textBytes));
}
