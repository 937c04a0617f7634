#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The product's mark: a disc with a jagged waveform cut across it, drawn from SVG held in the program,
// fitted into the component and centred, scaled down but never up. Empty if the SVG does not parse.
class BrandLogoSimple : public juce::Component
{
public:
    BrandLogoSimple();
    ~BrandLogoSimple() override;

    void paint (juce::Graphics& g) override;

    bool hasDrawable() const noexcept { return drawable != nullptr; }

private:
    std::unique_ptr<juce::Drawable> drawable;
};
