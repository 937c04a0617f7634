#include "editor/BrandLogo.h"

#include "OrvaneLogo.h"

// The mark, from resources/orvane.svg: a disc of radius 45 around (50, 50) with a waveform band cut
// out of it (even-odd fill).
BrandLogoSimple::BrandLogoSimple()
{
    if (const auto svg = juce::XmlDocument::parse (kOrvaneLogoSvg))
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
