#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// Reading of XML from outside: host state bytes, preset files and the settings file.
//
// Such text may have been crafted to hurt, and the framework's own XML parser recurses once per
// nesting level and has inputs on which it never returns. Outside XML is therefore read by expat,
// a non-recursive parser, and the element tree is built from its events within fixed limits.
// States, presets and settings are two levels deep with about a hundred elements, attributes and
// texts together, so these limits refuse nothing they hold; they keep the time and memory a
// hostile document can take linear in its size.
inline constexpr int kMaximumStateXmlDepth = 64;
inline constexpr int kMaximumStateXmlItems = 8192; // elements, attributes and texts together
inline constexpr size_t kMaximumStateXmlBytes = 16 * 1024 * 1024;

// The root element of the plug-in's state, in host state and preset files alike.
inline constexpr const char* kStateTreeType = "PARAMETERS";

// The parsed document, or nothing when the text is not well-formed XML, holds a document type
// declaration or a processing instruction inside an element, uses element or attribute names
// outside ASCII, or exceeds a limit above. References to characters XML does not allow, which the
// framework writes for control characters, read as U+FFFD.
std::unique_ptr<juce::XmlElement> parseStateXml (const juce::String& text);

// The same for the UTF-8 bytes of a document; a NUL byte ends the text.
std::unique_ptr<juce::XmlElement> parseStateXmlFromUtf8 (const char* text, size_t numBytes);

// Reads a regular file of at most kMaximumStateXmlBytes whole. Anything else (a folder, a FIFO, a
// device, a larger file) is refused without blocking; false then, with bytes emptied.
bool readStateFile (const juce::File& file, juce::MemoryBlock& bytes);

// The same as parseStateXml for a file read by readStateFile.
std::unique_ptr<juce::XmlElement> parseStateXmlFile (const juce::File& file);

// Host state bytes in the framework's wrapping: the magic number "VC2!", a little-endian length
// and the XML text as UTF-8, cut to the bytes present. Nothing when they do not decode.
std::unique_ptr<juce::XmlElement> parseStateXmlFromBinary (const void* data, int sizeInBytes);
