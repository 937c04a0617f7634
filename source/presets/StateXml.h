#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// Reading of state and preset XML from outside: host state bytes and preset files.
//
// The framework's XML parser recurses once per nesting level, so a hostile document nested some
// hundred thousand levels deep overflows the stack, and it loops forever on a processing
// instruction followed by text inside an element. States and presets are two levels deep and hold
// no processing instruction after the declaration, so documents nested deeper than
// kMaximumStateXmlDepth or with one inside an element are refused before they reach the parser.
inline constexpr int kMaximumStateXmlDepth = 64;

// The parsed document, or nothing when the text is not well-formed or is refused as above.
std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text);

// Host state bytes in the framework's wrapping: the magic number "VC2!", a little-endian length
// and the XML text as UTF-8, cut to the bytes present. Nothing when they do not decode.
std::unique_ptr<juce::XmlElement> parseStateXmlFromBinary (const void* data, int sizeInBytes);
