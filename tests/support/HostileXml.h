/*
 * Builds the list of hostile XML documents, each paired with a label for failure messages. Large
 * documents are built in std::string from repeated pieces, and each one is then converted to
 * juce::String from its UTF-8 bytes.
 */
#pragma once

#include <juce_core/juce_core.h>
#include <string>
#include <utility>
#include <vector>

// Documents made to crash, hang or exhaust an XML reader, each of which must be refused. The
// first two crashed (stack overflow) and hung the framework's parser behind the old guard.
struct HostileXml
{
    // The label shown when this document is not refused.
    const char* what;
    juce::String text;
};

inline std::vector<HostileXml> hostileXmlDocuments()
{
    const auto repeated = [] (const std::string& piece, int times)
    {
        std::string text;
        // Reserves the full size once, so texts of a million pieces do not keep reallocating as
        // they grow.
        text.reserve (piece.size() * static_cast<size_t> (times));
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // levels counts the root: nested(65) gives PARAMETERS with 64 PARAM elements nested inside it,
    // all of them closed.
    const auto nested = [&] (int levels)
    {
        return "<PARAMETERS>" + repeated ("<PARAM>", levels - 1) + repeated ("</PARAM>", levels - 1) +
               "</PARAMETERS>";
    };

    std::string attributeFlood ("<PARAMETERS");
    // 100,000 distinct attribute names, a0 to a99999, each with an empty value, all on one
    // self-closing root.
    for (int i = 0; i < 100000; ++i)
        attributeFlood += " a" + std::to_string (i) + "=\"\"";
    attributeFlood += "/>";

    // Several of these documents never close, so a reader must give up at the end of input rather
    // than at a closing tag.
    const std::pair<const char*, std::string> documents[] = {
        { "an attribute of 200,000 \"/>\" over 200,000 nested elements",
          "<PARAMETERS a=\"" + repeated ("/>", 200000) + "\">" + repeated ("<PARAM>", 200000) },
        { "a processing instruction after ten \"/>\" and text",
          "<a>" + repeated ("/>", 10) + "<?x?>text</a>" },
        { "a processing instruction inside an element", "<PARAMETERS><?x?>text</PARAMETERS>" },
        { "65 well-formed levels", nested (65) },
        { "200,000 unclosed levels", "<PARAMETERS>" + repeated ("<PARAM>", 200000) },
        { "closing tags below the root", "</PARAM></PARAM><PARAMETERS/>" },
        { "text holding \"</\" and \"/>\"", "<PARAMETERS>ends /> here </ or not</PARAMETERS>" },
        { "an attribute flood", attributeFlood },
        { "100,000 empty children", "<PARAMETERS>" + repeated ("<PARAM/>", 100000) + "</PARAMETERS>" },
        { "a name of a million letters", "<" + repeated ("N", 1000000) + "/>" },
        { "200,000 comments, never closed", "<PARAMETERS>" + repeated ("<!-- </a> -->", 200000) },
        { "nested entities", "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><PARAMETERS v=\"&c;&c;&c;&c;\"/>" },
        { "an external entity",
          "<!DOCTYPE p [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><PARAMETERS v=\"&e;\"/>" },
        { "an element name outside ASCII", "<PARAMETERS><P\xc3\xa4RAM id=\"mix\"/></PARAMETERS>" },
        { "a root that is not the plug-in's", "<html><body>not a state</body></html>" },
    };

    std::vector<HostileXml> hostile;
    for (const auto& [what, text] : documents)
        hostile.push_back ({ what, juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())) });
    return hostile;
}
