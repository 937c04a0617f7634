#pragma once

#include <juce_graphics/juce_graphics.h>

// The one place that builds fonts, so that the editor and the menu bar compile on JUCE 7 and 8 alike:
// the platform's default sans-serif at a height in pixels (ascent plus descent), plain or bold.
namespace Fonts
{
inline juce::Font defaultSans (float height, bool bold)
{
#if JUCE_MAJOR_VERSION >= 8
    auto options = juce::FontOptions {}.withHeight (height);
    return juce::Font (bold ? options.withStyle ("Bold") : options);
#else
    return bold ? juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", height)
                : juce::Font (height);
#endif
}

inline juce::Font bold (float height)
{
    return defaultSans (height, true);
}

inline juce::Font plain (float height)
{
    return defaultSans (height, false);
}

// The laid-out width of one line of text; the same figure on JUCE 7 and 8.
inline float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, glyphs.getNumGlyphs(), true).getWidth();
}
} // namespace Fonts
