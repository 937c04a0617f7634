// The main panel drawn into images: the pixels its drawing fixes, and screenshots of the whole editor
// at the reference, smallest and largest sizes with the power on and off, kept under the build folder.

#include "editor/OrvaneAudioProcessorEditor.h"
#include "editor/PanelFixture.h"
#include "support/Screenshot.h"
#include "support/TemporaryFolder.h"

namespace
{
// What the editor shows behind the panel's controls.
const juce::Colour kBackdrop { 0xff111418 };

juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (kBackdrop);
    component.paintEntireComponent (g, true);
    return image;
}

bool isLitCyan (juce::Colour colour)
{
    return colour.getRed() < 120 && colour.getGreen() > 150 && colour.getBlue() > 150;
}

// The panel's timer follows the power parameter: one tick darkens it, the light takes a few dozen.
void setPower (OrvaneAudioProcessor& processor, OrvaneGUI& panel, bool on)
{
    auto* power = processor.getParameterTree().getParameter (idOf (Param::power));
    power->setValueNotifyingHost (on ? 1.0f : 0.0f);
    for (int tick = 0; tick < (on ? 60 : 1); ++tick)
        panel.timerCallback();
}
} // namespace

using PanelDrawing = PanelFixture;

// Points on the TRANSFORM knob's ring at a share of its travel: its value (55 %) lights the ring up to
// there with the power on, and nothing of it with the power off.
TEST_F (PanelDrawing, ValueArcIsLitUpToTheValueOnlyWithThePowerOn)
{
    panel->stopTimer();
    const auto s = panel->getUnitScale();
    const auto ring = panel->getLayout().knobFor (Param::transform).toFloat().reduced (4.6f * s);
    const auto radius = std::min (ring.getWidth(), ring.getHeight()) / 2.0f;
    const auto pointAt = [&] (float share)
    {
        const auto start = 1.2f * juce::MathConstants<float>::pi;
        const auto angle = start + share * 1.6f * juce::MathConstants<float>::pi;
        return (ring.getCentre() + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius).toInt();
    };
    ASSERT_FLOAT_EQ (static_cast<float> (panel->getKnob (Param::transform).getValue()), 55.0f);

    const auto lit = render (*panel);
    saveScreenshot (lit, "main-panel-1120x607-power-on.png");
    for (const auto share : { 0.05f, 0.3f, 0.5f })
        EXPECT_TRUE (isLitCyan (lit.getPixelAt (pointAt (share).x, pointAt (share).y))) << share;
    for (const auto share : { 0.65f, 0.95f })
        EXPECT_FALSE (isLitCyan (lit.getPixelAt (pointAt (share).x, pointAt (share).y))) << share;

    setPower (processor, *panel, false);
    ASSERT_FLOAT_EQ (panel->getPowerLevel(), 0.0f);
    const auto dark = render (*panel);
    saveScreenshot (dark, "main-panel-1120x607-power-off.png");
    for (const auto share : { 0.05f, 0.3f, 0.5f })
    {
        const auto pixel = dark.getPixelAt (pointAt (share).x, pointAt (share).y);
        EXPECT_LT (pixel.getGreen(), 40) << share << ": only the dark track";
    }
}

TEST_F (PanelDrawing, FreezeButtonFillsCyanWhileFrozenAndLit)
{
    panel->stopTimer();
    const auto bounds = panel->getLayout().freezeButton;
    // Left of the centred text, inside the rounded corners.
    const juce::Point<int> fill { bounds.getX() + juce::roundToInt (8.0f * panel->getUnitScale()),
                                  bounds.getCentreY() };
    const auto fillColour = [&] { return render (*panel).getPixelAt (fill.x, fill.y); };

    EXPECT_EQ (fillColour(), juce::Colour (0xff181e27)) << "not frozen";

    // What the TRANSFORM section shows where the button sits.
    panel->getFreezeButton().setVisible (false);
    const auto sectionColour = fillColour();
    panel->getFreezeButton().setVisible (true);

    panel->getFreezeButton().setToggleState (true, juce::sendNotificationSync);
    ASSERT_GE (get (Param::freeze), 0.5f);
    saveScreenshot (render (*panel), "main-panel-1120x607-frozen.png");
    const auto frozen = fillColour();
    EXPECT_GT (frozen.getGreen(), sectionColour.getGreen() + 40);
    EXPECT_GT (frozen.getBlue(), sectionColour.getBlue() + 40);
    EXPECT_LT (frozen.getRed(), sectionColour.getRed() + 20);

    // With the power off the fill is transparent: only the button's shadow darkens the section.
    setPower (processor, *panel, false);
    const auto shadowOnly = sectionColour.overlaidWith (juce::Colour (0x57000000));
    const auto unlit = fillColour();
    for (const auto& [actual, expected] : { std::pair { unlit.getRed(), shadowOnly.getRed() },
                                            std::pair { unlit.getGreen(), shadowOnly.getGreen() },
                                            std::pair { unlit.getBlue(), shadowOnly.getBlue() } })
        EXPECT_NEAR (actual, expected, 1);
}

// The mark is parsed from SVG held in the program; a broken edit of it would leave the logo empty.
TEST_F (PanelDrawing, LogoDrawsItsMark)
{
    ASSERT_TRUE (panel->getLogo().hasDrawable());
    const auto logo = panel->getLayout().logo;
    // Inside the disc, above the waveform cut across it.
    const auto pixel = render (*panel).getPixelAt (logo.getCentreX(), logo.getY() + logo.getHeight() / 8);
    EXPECT_GT (pixel.getBlue(), kBackdrop.getBlue() + 25);
    EXPECT_GT (pixel.getBlue(), pixel.getRed() + 20) << "the mark's slate blue";
}

// The whole editor, as a host shows it, at the reference, smallest and largest sizes.
TEST (EditorScreenshots, PanelFillsTheEditorBelowTheMenuBarAtEverySize)
{
    const TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    processor.getUserDataStore().setApplicationDataFolder (appData.get());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    OrvaneGUI* panel = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* found = dynamic_cast<OrvaneGUI*> (child))
            panel = found;
    ASSERT_NE (panel, nullptr);
    panel->stopTimer();

    for (const auto& [width, height] :
         { std::pair { 1120, 667 }, std::pair { 560, 333 }, std::pair { 1840, 1095 } })
    {
        editor->setSize (width, height);
        const auto barHeight = static_cast<int> (std::lround (static_cast<float> (height) * 0.09f));
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, barHeight, width, height - barHeight));

        for (const auto on : { true, false })
        {
            setPower (processor, *panel, on);
            const auto name = "editor-" + juce::String (width) + "x" + juce::String (height) + "-power-" +
                              (on ? "on" : "off") + ".png";
            saveScreenshot (*editor, name);
        }
    }

    editor->setSize (1120, 667);
    setPower (processor, *panel, true);
    processor.loadFactoryPreset ("Deep Space");
    saveScreenshot (*editor, "editor-1120x667-deep-space.png");
    processor.getParameterTree().getParameter (idOf (Param::freeze))->setValueNotifyingHost (1.0f);
    saveScreenshot (*editor, "editor-1120x667-frozen.png");
}
