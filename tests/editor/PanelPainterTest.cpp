// The main panel's own painting with the granular field in it, on the rectangles of a 1120 × 607 panel:
// the face plate's inset, the power-off look, the dimmed captions, and pictures for review.

#include "editor/PanelPainter.h"
#include "EditorPictures.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

namespace
{
// The frame of a 1120 × 607 panel, lit, at the default transform.
PanelPainter::Frame panelFrame()
{
    return PanelPainter::frameFor (computePanelLayout (1120, 607), { 0.0f, 0.0f, 1120.0f, 607.0f }, 1.0f,
                                   GranularField::accentColour (0.0f), 55.0f);
}

// The panel painted as the main panel's paint does it: the static layers, the field, the glow.
juce::Image renderPanel (PanelPainter& painter, float powerLevel,
                         const GranularField::Controls& controls = {})
{
    auto frame = panelFrame();
    frame.panels.powerLevel = powerLevel;
    frame.transform = controls.transform;
    frame.accent = GranularField::accentColour (controls.color);

    GranularField field;
    for (int step = 0; step < 60; ++step)
        field.advanceParticles (controls, 0.033f);
    GranularField::Frame fieldFrame;
    fieldFrame.fieldBounds = frame.panels.fieldBounds;
    fieldFrame.powerLevel = powerLevel;
    fieldFrame.controls = controls;
    fieldFrame.feed.sampleRate = 48000.0;
    fieldFrame.feed.capturedSamples = 110880;
    fieldFrame.feed.activeGrains = 7;

    juce::Image image (juce::Image::ARGB, 1120, 607, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    painter.paintStaticLayers (g, frame);
    field.paint (g, fieldFrame);
    PanelPainter::paintTransformGlow (g, frame);
    return image;
}

juce::Image renderPanel (float powerLevel, const GranularField::Controls& controls = {})
{
    PanelPainter painter;
    return renderPanel (painter, powerLevel, controls);
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return a.getBounds() == b.getBounds();
}

int brightestRed (const juce::Image& image, juce::Rectangle<int> area)
{
    auto brightest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = std::max (brightest, static_cast<int> (image.getPixelAt (x, y).getRed()));
    return brightest;
}
} // namespace

TEST (PanelPainter, FacePlateSitsThirteenPixelsInsideThePanel)
{
    const auto image = renderPanel (1.0f);
    for (const auto& [outside, inside] : { std::pair (juce::Point (11, 300), juce::Point (15, 300)),
                                           std::pair (juce::Point (600, 11), juce::Point (600, 15)),
                                           std::pair (juce::Point (1108, 300), juce::Point (1104, 300)) })
    {
        EXPECT_LT (image.getPixelAt (outside.x, outside.y).getRed(), 16) << outside.toString();
        EXPECT_GT (image.getPixelAt (inside.x, inside.y).getRed(), 150) << inside.toString();
    }
}

TEST (PanelPainter, PowerOffBlackensTheFieldDropsTheGlowAndDimsTheCaptions)
{
    const auto on = renderPanel (1.0f);
    const auto off = renderPanel (0.0f);
    saveScreenshot (on, "panel-defaults.png");
    saveScreenshot (off, "panel-power-off.png");

    // Everywhere inside the field's panel, clear of its rounded corners, is pure black with the power off.
    const auto fieldInside = panelFrame().panels.fieldBounds.reduced (14.0f).toNearestInt();
    for (int y = fieldInside.getY(); y < fieldInside.getBottom(); ++y)
        for (int x = fieldInside.getX(); x < fieldInside.getRight(); ++x)
            ASSERT_EQ (off.getPixelAt (x, y).getARGB(), 0xff000000u) << x << ", " << y;
    EXPECT_NE (on.getPixelAt (fieldInside.getX(), fieldInside.getBottom() - 1).getARGB(), 0xff000000u);

    // The TRANSFORM glow at the knob's centre: cyan with the power on, the plain section panel off.
    const auto glowPixelOn = on.getPixelAt (976, 154);
    const auto glowPixelOff = off.getPixelAt (976, 154);
    EXPECT_GT (glowPixelOn.getGreen(), glowPixelOff.getGreen() + 8);
    EXPECT_EQ (glowPixelOff.getARGB(), off.getPixelAt (870, 154).getARGB());

    // The "SIZE" caption at 62 % of its lit contrast against the section panel.
    const auto knob = panelFrame().panels.knobs[panelKnobIndex (Param::grainSize)];
    const juce::Rectangle<int> caption (knob.getX(), knob.getY() - 15, knob.getWidth(), 14);
    const auto background = static_cast<float> (on.getPixelAt (knob.getX() - 3, knob.getY() - 8).getRed());
    const auto lit = static_cast<float> (brightestRed (on, caption)) - background;
    const auto dimmed = static_cast<float> (brightestRed (off, caption)) - background;
    ASSERT_GT (lit, 100.0f);
    EXPECT_NEAR (dimmed / lit, 0.62f, 0.03f);
}

TEST (PanelPainter, CachedLayersFollowThePowerLevel)
{
    PanelPainter painter;
    const auto first = renderPanel (painter, 1.0f);
    EXPECT_TRUE (samePixels (renderPanel (painter, 1.0f), first));
    EXPECT_TRUE (samePixels (renderPanel (painter, 0.0f), renderPanel (0.0f)));
    EXPECT_TRUE (samePixels (renderPanel (painter, 0.5f), renderPanel (0.5f)));
    EXPECT_FALSE (samePixels (renderPanel (painter, 1.0f), renderPanel (0.5f)));
}

TEST (PanelPainter, PictureWithDeepSpace)
{
    const auto controls = EditorPictures::factoryPresetControls ("Deep Space");
    const auto image = renderPanel (1.0f, controls);
    // The accent of COLOR 12 % lights the TRANSFORM glow.
    EXPECT_GT (image.getPixelAt (976, 154).getBlue(), image.getPixelAt (870, 154).getBlue());
    saveScreenshot (image, "panel-deep-space.png");
}
