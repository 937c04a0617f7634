#include "editor/OrvaneGUI.h"

#include "editor/ValueEntry.h"
#include "processor/ValueText.h"
#include "ui/Fonts.h"
#include "ui/Geometry.h"
#include "ui/Palette.h"

namespace
{
constexpr auto kDragUndoName = "Edit Orvane";
// How often a panel in a minimised window looks whether it shows again.
constexpr int kMinimisedCheckMs = 250;

const ParameterSpec& specAt (std::size_t index)
{
    return specOf (kPanelKnobs[index].param);
}

PanelKnob::Role roleIn (PanelSection section)
{
    return section == PanelSection::transform ? PanelKnob::Role::transform
           : section == PanelSection::tone    ? PanelKnob::Role::tone
                                              : PanelKnob::Role::standard;
}

// Alphas are stored in eight bits; setting one that does not change them would only cost a repaint.
void setAlphaIfChanged (juce::Component& component, float alpha)
{
    if (juce::roundToInt (alpha * 255.0f) != juce::roundToInt (component.getAlpha() * 255.0f))
        component.setAlpha (alpha);
}
} // namespace

// A window's minimisation reaches only its top-level component, so while the panel's window is
// minimised a slow timer asks it whether it shows again.
class OrvaneGUI::ShowingWatcher : public juce::ComponentMovementWatcher, private juce::Timer
{
public:
    explicit ShowingWatcher (OrvaneGUI& panelToWatch)
        : juce::ComponentMovementWatcher (&panelToWatch)
        , panel (panelToWatch)
    {
    }

    ~ShowingWatcher() override { stopTimer(); }

    void checkWhileMinimised (bool minimised)
    {
        if (! minimised)
            stopTimer();
        else if (! isTimerRunning())
            startTimer (kMinimisedCheckMs);
    }

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { panel.followShowing(); }
    void componentVisibilityChanged() override { panel.followShowing(); }

private:
    void timerCallback() override { panel.followShowing(); }

    OrvaneGUI& panel;
};

OrvaneGUI::OrvaneGUI (OrvaneAudioProcessor& processorToControl)
    : processor (processorToControl)
{
    shareLight();
    // Clicking the background takes the focus from an open value label, which then applies its text.
    setWantsKeyboardFocus (true);

    setUpKnobs();
    setUpRateSyncBox();
    setUpButtons();
    addAndMakeVisible (logo);
    logo.setAlpha (0.92f);

    bindControls();
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
        refreshValueLabel (index);
    setFocusOrder();

    for (const auto& spec : kParameterTable)
        rawValues[static_cast<std::size_t> (spec.param)] =
            processor.getParameterTree().getRawParameterValue (spec.id);
    powerLevel = plainValue (Param::power) >= 0.5f ? 1.0f : 0.0f;
    shareLight();
    // Every pixel is painted by the panel's own layers or its controls.
    setOpaque (true);
    showingWatcher = std::make_unique<ShowingWatcher> (*this);
    followShowing();
}

void OrvaneGUI::followShowing()
{
    const auto showing = isShowing();
    const auto* peer = getPeer();
    showingWatcher->checkWhileMinimised (! showing && peer != nullptr && peer->isMinimised());
    if (! showing)
    {
        stopTimer();
        return;
    }
    if (! isTimerRunning())
    {
        // The particles go on from where they stopped, and everything is shown as it is now.
        lastTickMs = juce::Time::getMillisecondCounterHiRes();
        lastFieldLook.reset();
        startTimer (kTickMs);
    }
}

float OrvaneGUI::plainValue (Param param) const
{
    const auto* value = rawValues[static_cast<std::size_t> (param)];
    return value != nullptr ? value->load() : 0.0f;
}

GranularField::Controls OrvaneGUI::readFieldControls() const
{
    return GranularField::Controls::read ([this] (Param param) { return plainValue (param); });
}

juce::Point<float> OrvaneGUI::windowPosition() const
{
    // The window's peer puts the window's top left on a whole device pixel; below the menu bar the
    // panel's may fall between two.
    return getTopLevelComponent()->getLocalPoint (this, juce::Point<float>());
}

PanelPainter::Frame OrvaneGUI::currentFrame() const
{
    auto frame = PanelPainter::frameFor (layout, getLocalBounds().toFloat(), powerLevel,
                                         GranularField::accentColour (plainValue (Param::color)),
                                         plainValue (Param::transform));
    frame.windowPosition = windowPosition();
    return frame;
}

GranularField::Frame OrvaneGUI::currentFieldFrame() const
{
    // Freeze shows at once, also while the host sends no blocks.
    auto feed = processor.getDisplayFeed().read();
    feed.frozen = processor.isFrozen();
    return { layout.fieldBounds, layout.unitScale, powerLevel, clearFlash, readFieldControls(), feed,
             windowPosition() };
}

void OrvaneGUI::paint (juce::Graphics& g)
{
    const auto frame = currentFrame();
    panelPainter.paintStaticLayers (g, frame);
    granularField.paint (g, currentFieldFrame());
    PanelPainter::paintTransformGlow (g, frame);
}

OrvaneGUI::~OrvaneGUI()
{
    stopTimer();
    showingWatcher.reset();
    rateSyncBox.hidePopup();
    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);
    rateSyncBox.setLookAndFeel (nullptr);
    for (auto* button : { &powerButton, &freezeButton, &clearButton })
        button->setLookAndFeel (nullptr);
}

void OrvaneGUI::setUpKnobs()
{
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
    {
        const auto& spec = specAt (index);
        auto& label = valueLabels[index];
        label.setJustificationType (juce::Justification::centred);
        // Losing the focus keeps the typed text, so that a click elsewhere applies it.
        label.setEditable (true, true, false);
        // A click opens the text field, which takes the focus while it is edited; the label does not.
        label.setMouseClickGrabsKeyboardFocus (false);
        label.setTooltip ("Double-click to enter a value");
        label.setDescription (spec.name);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffecf3fa));
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xd10a0e14));
        label.setColour (juce::Label::outlineColourId, juce::Colour (0x9e4e5c6c));
        label.setColour (juce::Label::textWhenEditingColourId, Palette::valueEditorText);
        label.setColour (juce::Label::backgroundWhenEditingColourId, Palette::valueEditorBackground);
        label.setColour (juce::Label::outlineWhenEditingColourId,
                         Palette::accent.withAlpha (static_cast<juce::uint8> (0xe0)));
        label.onEditorShow = [this, index]
        {
            textWhenEditingOpened[index] = valueLabels[index].getText();
            ValueEntry::styleValueEditor (valueLabels[index], getUnitScale());
        };
        label.onEditorHide = [this, index]
        {
            ValueEntry::applyTypedValue (valueLabels[index], knobs[index], specAt (index),
                                         textWhenEditingOpened[index], processor);
        };
        addAndMakeVisible (label);
    }

    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
    {
        auto& knob = knobs[index];
        knob.setRole (roleIn (kPanelKnobs[index].section));
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setName (kPanelKnobs[index].componentName);
        knob.setTitle (specAt (index).name);
        knob.setLookAndFeel (&rotaryLookAndFeel);
        knob.onValueChange = [this, index] { refreshValueLabel (index); };
        knob.onDragStart = [this] { processor.beginUndoableEdit (kDragUndoName); };
        knob.onDragEnd = [this] { processor.endUndoableEdit(); };
        addAndMakeVisible (knob);
    }
}

void OrvaneGUI::setUpRateSyncBox()
{
    for (std::size_t index = 0; index < kRateSyncChoices.size(); ++index)
        rateSyncBox.addItem (kRateSyncChoices[index], static_cast<int> (index) + 1);
    rateSyncBox.setJustificationType (juce::Justification::centred);
    rateSyncBox.setLookAndFeel (&comboLookAndFeel);
    rateSyncBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    rateSyncBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    rateSyncBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe2ebf3));
    rateSyncBox.setColour (juce::ComboBox::arrowColourId, Palette::accent);
    rateSyncBox.setName (idOf (Param::rateSync));
    rateSyncBox.setMouseClickGrabsKeyboardFocus (false);
    // The box announces its selected item as its title; the description says what it sets.
    rateSyncBox.setDescription (specOf (Param::rateSync).name);
    addAndMakeVisible (rateSyncBox);
}

void OrvaneGUI::setUpButtons()
{
    struct ButtonSetup
    {
        PanelButton& button;
        PanelButton::Role role;
        const char* name;
        const char* text;
        const char* title;
        bool toggles;
        const char* tooltip;
    };
    const ButtonSetup setups[] = {
        { powerButton, PanelButton::Role::power, "power", "", "Power", true, "Power" },
        { freezeButton, PanelButton::Role::text, "freeze", "FREEZE", "Freeze", true,
          "Freeze the captured audio while granular processing continues" },
        { clearButton, PanelButton::Role::text, "clearText", "CLEAR", "Clear", false,
          "Clear capture buffer" },
    };
    for (const auto& setup : setups)
    {
        setup.button.setRole (setup.role);
        setup.button.setName (setup.name);
        setup.button.setButtonText (setup.text);
        setup.button.setTitle (setup.title);
        setup.button.setClickingTogglesState (setup.toggles);
        setup.button.setTooltip (setup.tooltip);
        setup.button.setLookAndFeel (&buttonLookAndFeel);
        addAndMakeVisible (setup.button);
    }

    powerButton.onClick = [this]
    {
        // Off is immediate; on comes back through the timer.
        if (! powerButton.getToggleState())
        {
            powerLevel = 0.0f;
            shareLight();
            repaint();
        }
    };
    clearButton.onClick = [this]
    {
        processor.requestClear();
        clearFlash = 1.0f;
        repaintGrown (layout.fieldBounds, 3);
    };
}

void OrvaneGUI::bindControls()
{
    auto& tree = processor.getParameterTree();
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
    {
        auto* parameter = tree.getParameter (idOf (kPanelKnobs[index].param));
        if (parameter == nullptr)
            continue;
        knobBindings[index] = std::make_unique<juce::SliderParameterAttachment> (*parameter, knobs[index]);
        // The accessible value reads like the value label, not like the host's plain number.
        knobs[index].textFromValueFunction = [&spec = specAt (index)] (double value)
        { return formatValueText (spec, static_cast<float> (value)); };
    }

    if (auto* rateSync = tree.getParameter (idOf (Param::rateSync)))
        rateSyncBinding = std::make_unique<juce::ComboBoxParameterAttachment> (*rateSync, rateSyncBox);
    if (auto* power = tree.getParameter (idOf (Param::power)))
        powerBinding = std::make_unique<juce::ButtonParameterAttachment> (*power, powerButton);
    if (auto* freeze = tree.getParameter (idOf (Param::freeze)))
        freezeBinding = std::make_unique<juce::ButtonParameterAttachment> (*freeze, freezeButton);
}

// Tab goes as the panel reads: the power button in the header, then the knobs in the order of
// kPanelKnobs, each followed by its value label; the TRANSFORM section's buttons follow its knob, and
// the rate-sync box comes before the GRAIN ENGINE knobs below it.
void OrvaneGUI::setFocusOrder()
{
    int order = 0;
    const auto next = [&order] (juce::Component& component) { component.setExplicitFocusOrder (++order); };

    next (powerButton);
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
    {
        if (kPanelKnobs[index].section == PanelSection::grainEngine && placeInSection (index) == 0)
        {
            next (freezeButton);
            next (clearButton);
            next (rateSyncBox);
        }
        next (knobs[index]);
        next (valueLabels[index]);
    }
}

juce::Slider& OrvaneGUI::getKnob (Param param)
{
    jassert (panelKnobIndex (param) < kPanelKnobCount);
    return knobs[panelKnobIndex (param)];
}

juce::Label& OrvaneGUI::getValueLabel (Param param)
{
    jassert (panelKnobIndex (param) < kPanelKnobCount);
    return valueLabels[panelKnobIndex (param)];
}

void OrvaneGUI::refreshValueLabel (std::size_t index)
{
    // Typed text wins over value changes until its editor closes.
    if (! valueLabels[index].isBeingEdited())
        valueLabels[index].setText (ValueEntry::knobValueText (knobs[index], specAt (index)),
                                    juce::dontSendNotification);
}

void OrvaneGUI::shareLight()
{
    const PanelLight light { getUnitScale(), powerLevel };
    rotaryLookAndFeel.setLight (light);
    buttonLookAndFeel.setLight (light);
    comboLookAndFeel.setLight (light);
}

void OrvaneGUI::repaintGrown (juce::Rectangle<float> area, int margin)
{
    repaint (Geometry::roundedPositionAndSize (area).expanded (margin));
}

void OrvaneGUI::resized()
{
    layout = computePanelLayout (getWidth(), getHeight());
    shareLight();

    logo.setBounds (layout.logo);
    powerButton.setBounds (layout.powerButton);
    freezeButton.setBounds (layout.freezeButton);
    clearButton.setBounds (layout.clearButton);
    rateSyncBox.setBounds (layout.rateSyncBox);
    for (std::size_t index = 0; index < kPanelKnobCount; ++index)
    {
        knobs[index].setBounds (layout.knobs[index]);
        valueLabels[index].setBounds (layout.valueLabels[index]);
        valueLabels[index].setFont (Fonts::bold (layout.valueLabelFontHeight));
    }
    getValueLabel (Param::transform).setFont (Fonts::bold (layout.transformLabelFontHeight));
}

void OrvaneGUI::timerCallback()
{
    const auto powerOn = plainValue (Param::power) >= 0.5f;
    powerLevel = powerOn ? powerLevel + (1.0f - powerLevel) * 0.22f : 0.0f;
    shareLight();

    setAlphaIfChanged (logo, 0.5f + 0.42f * powerLevel);
    for (auto& label : valueLabels)
        setAlphaIfChanged (label, 0.58f + 0.42f * powerLevel);

    auto& rate = getKnob (Param::grainRate);
    rate.setEnabled (rateSyncBox.getSelectedItemIndex() == 0);
    setAlphaIfChanged (rate, rate.isEnabled() ? 1.0f : 0.48f);

    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto dt = juce::jlimit (0.004, 0.08, (now - lastTickMs) * 0.001);
    lastTickMs = now;
    granularField.advanceParticles (readFieldControls(), static_cast<float> (dt));

    clearFlash *= 0.86f;
    if (clearFlash < 0.005f)
        clearFlash = 0.0f;

    // The field moves on every tick. The sections change only with what the panel's painting reads
    // (the light for captions and arcs, the glow's strength and hue); the controls repaint themselves
    // when their values move.
    repaintField();
    const auto frame = currentFrame();
    if (frame != lastSectionFrame)
    {
        lastSectionFrame = frame;
        repaintGrown (layout.transformBounds, 3);
        repaintGrown (layout.grainEngineBounds, 2);
        repaintGrown (layout.finishingBounds, 2);
    }

    // A minimised window tells only its top-level component; the tick finds out instead.
    if (! isShowing())
        followShowing();
}

void OrvaneGUI::repaintField()
{
    const auto fieldFrame = currentFieldFrame();
    const auto particleArea = granularField.particleArea (fieldFrame);
    const FieldLook look { fieldFrame.fieldBounds, fieldFrame.unitScale, fieldFrame.powerLevel,
                           fieldFrame.clearFlash, fieldFrame.controls };
    if (! (lastFieldLook && *lastFieldLook == look))
    {
        lastFieldLook = look;
        repaintGrown (layout.fieldBounds, 4);
    }
    else
    {
        // The status line and the timeline's fill and read head follow the engine on their own.
        const auto fieldLayout = GranularField::layoutFor (layout.fieldBounds, layout.unitScale);
        const auto margin = 2 + juce::roundToInt (std::ceil (4.0f * layout.unitScale));
        repaint (lastParticleArea.getUnion (particleArea));
        repaintGrown (fieldLayout.titleRow, margin);
        repaintGrown (fieldLayout.timeline, margin);
    }
    lastParticleArea = particleArea;
}
