#include "presets/StateXml.h"

#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

bool isXmlCharacter (std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of a numeric character reference at text[start] ("&#65;", "&#x41;") and its value, or 0.
size_t readCharacterReference (const char* text, size_t numBytes, size_t start, std::uint32_t& value)
{
    auto i = start + 2;
    if (i >= numBytes || text[start] != '&' || text[start + 1] != '#')
        return 0;
    const auto hex = text[i] == 'x';
    if (hex)
        ++i;
    value = 0;
    const auto firstDigit = i;
    for (; i < numBytes && i < firstDigit + 8; ++i)
    {
        const auto c = text[i];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t> (c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t> (c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t> (c - 'A' + 10);
        else
            break;
        value = value * (hex ? 16u : 10u) + digit;
    }
    return i > firstDigit && i < numBytes && text[i] == ';' ? i + 1 - start : 0;
}

// The framework writes characters that XML does not allow, control characters among them, as
// numeric references ("&#1;") and reads them back; expat refuses them. They become U+FFFD, so that
// a state holding one in a preset name still loads, with only that character lost. Empty when the
// text holds none.
std::string withDisallowedReferencesReplaced (const char* text, size_t numBytes)
{
    std::string replaced;
    size_t copiedUpTo = 0;
    for (auto* found = static_cast<const char*> (std::memchr (text, '&', numBytes)); found != nullptr;
         found = static_cast<const char*> (
             std::memchr (found + 1, '&', numBytes - static_cast<size_t> (found + 1 - text))))
    {
        const auto start = static_cast<size_t> (found - text);
        std::uint32_t value = 0;
        const auto length = readCharacterReference (text, numBytes, start, value);
        if (length == 0 || isXmlCharacter (value))
            continue;
        replaced.append (text + copiedUpTo, start - copiedUpTo).append ("&#xFFFD;");
        copiedUpTo = start + length;
        if (copiedUpTo >= numBytes)
            break;
    }
    if (copiedUpTo > 0)
        replaced.append (text + copiedUpTo, numBytes - copiedUpTo);
    return replaced;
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
    if (numBytes > kMaximumStateXmlBytes)
        return nullptr;
    const auto replaced = withDisallowedReferencesReplaced (text, numBytes);
    return replaced.empty() ? TreeBuilder().parse (text, numBytes)
                            : TreeBuilder().parse (replaced.data(), replaced.size());
}

std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text)
{
    return parseStateXmlFromUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool readStateFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    // Opened without blocking, and checked on the open file itself, so that a FIFO or a device put
    // in place of a preset can neither stall nor flood the reader.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info
    {
    };
    auto ok = fstat (fd, &info) == 0 && S_ISREG (info.st_mode) &&
              static_cast<unsigned long long> (info.st_size) <= kMaximumStateXmlBytes;
    size_t total = 0;
    if (ok)
    {
        // One byte more than the limit tells a file that grew since.
        bytes.setSize (static_cast<size_t> (info.st_size) + 1);
        for (ssize_t count = 1; count > 0 && total < bytes.getSize(); total += static_cast<size_t> (count))
        {
            count = ::read (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);
            if (count <= 0)
            {
                ok = count == 0;
                break;
            }
        }
        ok = ok && total <= static_cast<size_t> (info.st_size);
    }
    ::close (fd);
    bytes.setSize (ok ? total : 0);
    return ok;
}

std::unique_ptr<juce::XmlElement> parseStateXmlFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readStateFile (file, bytes))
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
