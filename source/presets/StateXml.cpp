#include "presets/StateXml.h"

namespace
{
constexpr juce::uint32 kHostStateMagic = 0x21324356; // "VC2!" read little-endian
constexpr int kHostStateHeaderBytes = 8;

// Looks for what the framework's parser cannot survive, without parsing: element nesting deeper
// than maximumDepth (its recursion overflows the stack) and processing instructions inside an
// element (followed by text, they send it round in an endless loop). An opening tag goes one
// level down, a closing or self-closing tag one level up; comments and declarations are not
// elements.
bool isHazardous (const juce::String& text, int maximumDepth)
{
    auto depth = 0;
    auto previous = juce::juce_wchar { 0 };
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (previous == '<')
        {
            if (c == '/')
                --depth;
            else if (c == '?')
            {
                if (depth > 0)
                    return true;
            }
            else if (c != '!' && ++depth > maximumDepth)
                return true;
        }
        else if (previous == '/' && c == '>')
        {
            --depth;
        }
        previous = c;
    }
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text)
{
    if (isHazardous (text, kMaximumStateXmlDepth))
        return nullptr;
    return juce::parseXML (text);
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

    // The framework's UTF-8 reading walks past the end of a truncated multi-byte character, so text
    // that is not valid UTF-8 is refused before it becomes a string.
    const auto* text = static_cast<const char*> (data) + kHostStateHeaderBytes;
    const auto textBytes = std::min (sizeInBytes - kHostStateHeaderBytes, length);
    if (! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return nullptr;
    return parseStateXml (juce::String::fromUTF8 (text, textBytes));
}
