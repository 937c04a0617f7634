#include "editor/BrandLogo.h"

namespace
{
// A disc of radius 45 around (50, 50) with a waveform band cut out of it (even-odd fill).
constexpr auto kLogoSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<path fill="#27374D" fill-rule="evenodd" d="M5 50a45 45 0 1 0 90 0a45 45 0 1 0 -90 0z
M9 47 L23 47 L31 29 L41 65 L50 19 L59 69 L69 33 L77 47 L91 47
L91 54 L73 54 L69 44 L59 81 L50 33 L41 77 L31 42 L27 54 L9 54 Z"/></svg>)";
} // namespace

BrandLogoSimple::BrandLogoSimple()
{
    if (const auto svg = juce::XmlDocument::parse (kLogoSvg))
        drawable = juce::Drawable::createFromSVG (*svg);
}

BrandLogoSimple::~BrandLogoSimple() = default;

void BrandLogoSimple::paint (juce::Graphics& g)
{
    if (drawable != nullptr)
        drawable->drawWithin (g, getLocalBounds().toFloat(),
                              juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid |
                                  juce::RectanglePlacement::onlyReduceInSize,
                              1.0f);
}
