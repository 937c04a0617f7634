#pragma once

#include "editor/BrandLogo.h"
#include "editor/GranularField.h"
#include "editor/PanelControls.h"
#include "editor/PanelLayout.h"
#include "editor/PanelLookAndFeels.h"
#include "editor/PanelPainter.h"
#include "processor/OrvaneAudioProcessor.h"

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>
#include <tuple>

// The main panel below the menu bar: 22 knobs with their value labels, the rate-sync box, the power,
// freeze and clear buttons and the logo, each bound to its parameter. Every length follows the panel's
// width; a 33 ms timer brings the brightness up after power-on, dims the labels with the power off,
// disables RATE while the rate is synced, fades the clear flash and repaints what changed. The timer
// runs only while the panel can be seen.
class OrvaneGUI : public juce::Component, public juce::Timer
{
public:
    explicit OrvaneGUI (OrvaneAudioProcessor& processorToControl);
    ~OrvaneGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // The timer's period: 30 frames a second.
    static constexpr int kTickMs = 33;
    // Whether the timer animates the panel; it stops while the panel is hidden, off the desktop or in a
    // minimised window, and starts again when the panel shows.
    bool isAnimating() const noexcept { return isTimerRunning(); }

    float getUnitScale() const noexcept { return panelUnitScale (getWidth()); }
    // How lit the panel is, 0 (power off) to 1; rises over about half a second after power-on.
    float getPowerLevel() const noexcept { return powerLevel; }
    // 1 right after a clear, fading to 0 in about 1.2 s.
    float getClearFlash() const noexcept { return clearFlash; }
    const PanelLayout& getLayout() const noexcept { return layout; }
    const GranularField& getGranularField() const noexcept { return granularField; }

    juce::Slider& getKnob (Param param);
    juce::Label& getValueLabel (Param param);
    juce::ComboBox& getRateSyncBox() noexcept { return rateSyncBox; }
    juce::Button& getPowerButton() noexcept { return powerButton; }
    juce::Button& getFreezeButton() noexcept { return freezeButton; }
    juce::Button& getClearButton() noexcept { return clearButton; }
    const BrandLogoSimple& getLogo() const noexcept { return logo; }

private:
    void setUpKnobs();
    void setUpButtons();
    void setUpRateSyncBox();
    void bindControls();
    void setFocusOrder();
    void refreshValueLabel (std::size_t index);
    // Hands the layout unit and the power level to the look-and-feels.
    void shareLight();
    void repaintGrown (juce::Rectangle<float> area, int margin);
    // Repaints what the field changed in this tick: all of it when more than its particles moved.
    void repaintField();
    // Starts or stops the timer as the panel shows or not.
    void followShowing();
    float plainValue (Param param) const;
    GranularField::Controls readFieldControls() const;
    GranularField::Frame currentFieldFrame() const;
    // Where the panel's top left sits in its window, which places the painters' images on the device.
    juce::Point<float> windowPosition() const;
    // What the panel's own painting reads now; paint and the timer both use it.
    PanelPainter::Frame currentFrame() const;

    OrvaneAudioProcessor& processor;

    // Declared before the controls so that they outlive them.
    RotaryLookAndFeel rotaryLookAndFeel;
    ButtonLookAndFeel buttonLookAndFeel;
    ComboLookAndFeel comboLookAndFeel;

    // Indexed like kPanelKnobs.
    std::array<juce::Label, kPanelKnobCount> valueLabels;
    std::array<PanelKnob, kPanelKnobCount> knobs;
    // The label's text when its editor opened, so that leaving it unchanged applies nothing.
    std::array<juce::String, kPanelKnobCount> textWhenEditingOpened;

    juce::ComboBox rateSyncBox;
    PanelButton powerButton, freezeButton, clearButton;
    BrandLogoSimple logo;

    PanelLayout layout;
    // The parameters' plain values, looked up once; read by every tick and paint.
    std::array<std::atomic<float>*, kParameterCount> rawValues {};
    float powerLevel = 1.0f;
    float clearFlash = 0.0f;
    double lastTickMs = 0.0;

    // What the panel's own painting showed at the sections' last repaint.
    std::optional<PanelPainter::Frame> lastSectionFrame;

    // What the field showed besides its particles at its last repaint, and where the particles were.
    struct FieldLook
    {
        juce::Rectangle<float> bounds;
        float unitScale, powerLevel, clearFlash;
        GranularField::Controls controls;

        bool operator== (const FieldLook& other) const
        {
            return std::tie (bounds, unitScale, powerLevel, clearFlash, controls) ==
                   std::tie (other.bounds, other.unitScale, other.powerLevel, other.clearFlash,
                             other.controls);
        }
    };
    std::optional<FieldLook> lastFieldLook;
    juce::Rectangle<int> lastParticleArea;

    // Hears of the panel or a parent being shown or hidden and of the panel going on or off the desktop.
    class ShowingWatcher;
    std::unique_ptr<ShowingWatcher> showingWatcher;

    GranularField granularField;
    PanelPainter panelPainter;

    std::array<std::unique_ptr<juce::SliderParameterAttachment>, kPanelKnobCount> knobBindings;
    std::unique_ptr<juce::ComboBoxParameterAttachment> rateSyncBinding;
    std::unique_ptr<juce::ButtonParameterAttachment> powerBinding, freezeBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneGUI)
};
