// The main panel's controls against the processor: value labels, typed entry, knob gestures and
// their undo steps, the timer's dimming and disabling, keyboard and accessibility. Run under xvfb-run.

#include "editor/PanelFixture.h"
#include "processor/ValueText.h"

namespace
{
// Opens the label's text editor and returns it, or null when no editor is open afterwards; callers
// assert it is non-null before typing into it.
juce::TextEditor* openEditor (juce::Label& label)
{
    label.showEditor();
    return label.getCurrentTextEditor();
}

// Presses a key in the label's open editor; the editor acts on Return and Escape asynchronously.
bool closeWithKey (juce::Label& label, int keyCode)
{
    // With no editor open no key is sent, and the call only waits for editing to end.
    if (auto* editor = label.getCurrentTextEditor())
        editor->keyPressed (juce::KeyPress (keyCode));
    // Returns false if the label is still being edited when runUntil gives up after 5000, so
    // callers can assert that the key really closed the editor.
    return MessageLoop::runUntil ([&label] { return ! label.isBeingEdited(); }, 5000);
}

// A click on the panel's bare margin, delivered through its window as the system delivers it.
bool clickBackground (juce::Component& panel, juce::Label& editedLabel)
{
    // The click goes through the panel's window peer rather than to a child directly, so it is
    // routed as a real press on the background, away from the edited label.
    auto* peer = panel.getPeer();
    // Four pixels in from the top-left corner, taken as bare margin with no control under it.
    const juce::Point<float> margin { 4.0f, 4.0f };
    const auto send = [&] (juce::ModifierKeys buttons, juce::int64 time)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, margin, buttons,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    };
    const auto now = juce::Time::currentTimeMillis();
    // Press with the left button held, then release 20 ms later with no buttons, which together
    // make one click.
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), now);
    send ({}, now + 20);
    // Committing or dismissing on a click elsewhere also finishes asynchronously, hence the wait
    // on the label's editing state.
    return MessageLoop::runUntil ([&editedLabel] { return ! editedLabel.isBeingEdited(); }, 5000);
}

juce::String accessibleValue (juce::Component& component)
{
    auto* handler = component.getAccessibilityHandler();
    // A missing handler or value interface yields "(none)", so a control without an accessible
    // value fails the text comparison instead of dereferencing null.
    if (handler == nullptr || handler->getValueInterface() == nullptr)
        return "(none)";
    return handler->getValueInterface()->getCurrentValueAsString();
}

// Expected label text comes from the same formatter the processor uses, so rows that compute it
// follow any change in formatting.
juce::String labelText (Param param, float value)
{
    return formatValueText (specOf (param), value);
}
} // namespace

using MainPanel = PanelFixture;

// The decimals depend on the value, not only on the parameter: 120 ms shows none, 85.26 ms rounds
// to one, 123.45 ms keeps two.
TEST_F (MainPanel, ValueLabelsAndAccessibleValuesShowTheSharedValueTexts)
{
    const struct
    {
        Param param;
        float value;
        const char* text;
    } cases[] = {
        { Param::grainSize, 85.26f, "85.3 ms" },
        { Param::grainSize, 120.0f, "120 ms" },
        { Param::grainSize, 123.45f, "123.45 ms" },
        { Param::grainRate, 2.5f, "2.50 Hz" },
        { Param::hpf, 180.0f, "180 Hz" },
        { Param::hpf, 1250.0f, "1.25 kHz" },
        { Param::lpf, 12000.0f, "12.0 kHz" },
        { Param::output, -3.0f, "-3.0 dB" },
        { Param::mix, 7.5f, "7.5%" },
        { Param::mix, 50.0f, "50%" },
        { Param::mix, 45.67f, "45.67%" },
        { Param::density, 4.0f, "4" },
        { Param::captureLength, 4.0f, "4.0 s" },
    };
    for (const auto& entry : cases)
    {
        set (entry.param, entry.value);
        // Streaming the parameter's id into the failure message identifies the failing row.
        EXPECT_EQ (panel->getValueLabel (entry.param).getText(), entry.text) << idOf (entry.param);
        EXPECT_EQ (accessibleValue (panel->getKnob (entry.param)), entry.text) << idOf (entry.param);
    }
}

// Each row gives the value set first, the text typed, the value expected afterwards and whether
// exactly one undo step is added. For example hpf typed "2.5" is read as 2.5 Hz and raised to 20,
// and output "40 dB" is lowered to 12; rows that end on the value already set add no step.
TEST_F (MainPanel, TypedValuesAreReadClampedAndAppliedAsOneUndoStep)
{
    const struct
    {
        Param param;
        float before;
        const char* typed;
        float after;
        bool recordsStep;
    } cases[] = {
        { Param::grainSize, 120.0f, "250 ms", 250.0f, true },
        { Param::grainSize, 120.0f, "  250", 250.0f, true },
        { Param::hpf, 20.0f, "2.5 kHz", 2500.0f, true },
        { Param::hpf, 1000.0f, "2.5", 20.0f, true }, // hertz without the k: raised to the minimum
        { Param::lpf, 20000.0f, "2.5", 400.0f, true },
        { Param::output, 0.0f, "40 dB", 12.0f, true }, // above the range: the maximum
        { Param::density, 2.0f, "5", 5.0f, true },
        { Param::mix, 100.0f, "100", 100.0f, false },  // the value already set
        { Param::mix, 50.0f, "50.002", 50.0f, false }, // within a quarter step
        { Param::output, -3.0f, "abc", -3.0f, false }, // no number: not 0 dB
        { Param::mix, 40.0f, "", 40.0f, false },
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE (juce::String (idOf (entry.param)) + " \"" + entry.typed + "\"");
        set (entry.param, entry.before);
        // Steps accumulate across rows in one fixture, so each row checks only the difference it
        // makes.
        const auto stepsBefore = undoSteps().size();
        auto& label = panel->getValueLabel (entry.param);

        auto* editor = openEditor (label);
        ASSERT_NE (editor, nullptr);
        // The false argument sends no change message; the value is applied only when Return closes
        // the editor.
        editor->setText (entry.typed, false);
        ASSERT_TRUE (closeWithKey (label, juce::KeyPress::returnKey));

        EXPECT_NEAR (get (entry.param), entry.after, 0.001f);
        EXPECT_FALSE (label.isBeingEdited());
        // After a commit the label shows the formatted value, not what was typed, so "  250" ends
        // as the grain size text for 250.
        EXPECT_EQ (label.getText(), labelText (entry.param, entry.after));
        EXPECT_EQ (undoSteps().size(), stepsBefore + (entry.recordsStep ? 1 : 0));
        if (entry.recordsStep)
        {
            // Typed entry has its own undo description, distinct from the one knob gestures
            // record.
            EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Edit Orvane Value");
        }
    }
}

// A rounded display ("12.3 kHz" for 12345 Hz) opened and left without typing must not snap the value.
TEST_F (MainPanel, LeavingAValueLabelUnchangedChangesNothing)
{
    // 12345 Hz displays as "12.3 kHz"; if leaving the editor parsed that text back, the value
    // would become 12300 Hz, which the 0.01 tolerance below would catch.
    set (Param::lpf, 12345.0f);
    auto& label = panel->getValueLabel (Param::lpf);
    ASSERT_EQ (label.getText(), "12.3 kHz");
    const auto presetName = processor.getPresetDisplayName();

    // The result of each way of leaving is ignored here; whether editing ended is checked after
    // each call instead.
    const std::pair<const char*, std::function<void()>> ways[] = {
        { "Escape", [&label] { closeWithKey (label, juce::KeyPress::escapeKey); } },
        { "Return", [&label] { closeWithKey (label, juce::KeyPress::returnKey); } },
        { "a click elsewhere", [&] { clickBackground (*panel, label); } },
    };
    for (const auto& [name, leave] : ways)
    {
        SCOPED_TRACE (name);
        auto* editor = openEditor (label);
        ASSERT_NE (editor, nullptr);
        leave();
        EXPECT_FALSE (label.isBeingEdited());
        EXPECT_NEAR (get (Param::lpf), 12345.0f, 0.01f);
        EXPECT_EQ (label.getText(), "12.3 kHz");
        // Required empty after every way, Return included, so none of them may record a step.
        EXPECT_TRUE (undoSteps().isEmpty());
        EXPECT_EQ (processor.getPresetDisplayName(), presetName) << "the preset is not marked modified";
    }
}

TEST_F (MainPanel, TypedTextSurvivesAutomationAndIsAppliedByAClickElsewhere)
{
    auto& label = panel->getValueLabel (Param::mix);
    auto* editor = openEditor (label);
    ASSERT_NE (editor, nullptr);
    // The true argument sends a change message, as typing would.
    editor->setText ("30", true);

    // Setting the parameter while the editor is open stands in for host automation.
    set (Param::mix, 70.0f);
    EXPECT_DOUBLE_EQ (panel->getKnob (Param::mix).getValue(), 70.0) << "automation moves the knob";
    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_EQ (editor->getText(), "30") << "but leaves the typed text alone";

    // A click elsewhere commits the typed text rather than discarding it.
    EXPECT_TRUE (clickBackground (*panel, label));
    EXPECT_FLOAT_EQ (get (Param::mix), 30.0f);
    EXPECT_EQ (label.getText(), "30%");
    // Exactly one step: the automated set records none, and the commit of 30 records one.
    EXPECT_EQ (undoSteps(), juce::StringArray ("Edit Orvane Value"));
}

TEST_F (MainPanel, EveryKnobGestureIsOneUndoStepAndAStillClickIsNone)
{
    auto& knob = panel->getKnob (Param::transform);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    // Down at the centre, one drag by the offset, up at the same spot; a zero offset makes the
    // still click.
    const auto drag = [&] (juce::Point<float> by)
    {
        knob.mouseDown (mouseEventAt (knob, centre, centre));
        knob.mouseDrag (mouseEventAt (knob, centre + by, centre));
        knob.mouseUp (mouseEventAt (knob, centre + by, centre));
    };

    const struct
    {
        const char* gesture;
        std::function<void()> perform;
        int steps;
    } cases[] = {
        { "drag",
          [&] {
              drag ({ 0.0f, -40.0f });
          },
          1 },
        { "still click", [&] { drag ({}); }, 0 },
        { "double-click", [&] { knob.mouseDoubleClick (mouseEventAt (knob, centre, centre, {}, 2)); }, 1 },
        { "wheel",
          [&]
          {
              juce::MouseWheelDetails wheel {};
              wheel.deltaY = 50.0f / 256.0f;
              knob.mouseWheelMove (mouseEventAt (knob, centre, centre), wheel);
          },
          1 },
        { "arrow key pressed and released",
          [&]
          {
              knob.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
              // keyStateChanged with false stands in for the key's release, which closes the step
              // the press began.
              knob.keyStateChanged (false);
          },
          1 },
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE (entry.gesture);
        const auto stepsBefore = undoSteps().size();
        const auto valueBefore = get (Param::transform);
        entry.perform();
        EXPECT_EQ (undoSteps().size(), stepsBefore + entry.steps);
        // A gesture that records a step must also have moved the value, and the still click must
        // leave it where it was.
        EXPECT_EQ (get (Param::transform) != valueBefore, entry.steps > 0) << "the step holds a change";
        if (entry.steps > 0)
        {
            EXPECT_EQ (processor.getUndoManager().getUndoDescription(), "Edit Orvane");
        }
    }
}

TEST_F (MainPanel, DoubleClickReturnsToTheDefaultAndShiftDragsFinely)
{
    auto& knob = panel->getKnob (Param::transform);
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const juce::Point<float> up { 0.0f, -25.0f };
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

    // Starting at 20 lets the coarse and fine moves be measured as offsets from a known value.
    set (Param::transform, 20.0f);
    knob.mouseDown (mouseEventAt (knob, centre, centre));
    knob.mouseDrag (mouseEventAt (knob, centre + up, centre));
    // 25 of the 250 pixels of a full turn is a tenth of the travel, expected as 10 units.
    const auto coarse = get (Param::transform) - 20.0f;
    // Shift pressed mid-drag: the next 25 pixels count a tenth, without a jump.
    knob.mouseDrag (mouseEventAt (knob, centre + up * 2.0f, centre, shift));
    // Measured as what the second drag added on top of the coarse move, so a jump on pressing
    // Shift would show up here.
    const auto fine = get (Param::transform) - 20.0f - coarse;
    knob.mouseUp (mouseEventAt (knob, centre + up * 2.0f, centre, shift));

    EXPECT_NEAR (coarse, 10.0f, 0.02f) << "25 of the 250 pixels of a full turn";
    EXPECT_NEAR (fine, coarse * PanelKnob::kFineDragScale, 0.02f);
    // Both drags lie within one press and release, so they form a single undo step.
    EXPECT_EQ (undoSteps().size(), 1);

    knob.mouseDoubleClick (mouseEventAt (knob, centre, centre, {}, 2));
    EXPECT_FLOAT_EQ (get (Param::transform), specOf (Param::transform).defaultValue);
}

// Up reaching 3 and two lefts reaching 1 means each tap moves the count by exactly 1 from 2, with
// left stepping down; each tap is its own step.
TEST_F (MainPanel, ArrowKeysStepCountsByAWholeStep)
{
    auto& density = panel->getKnob (Param::density);
    const auto tap = [&density] (int keyCode)
    {
        density.keyPressed (juce::KeyPress (keyCode));
        density.keyStateChanged (false);
    };
    tap (juce::KeyPress::upKey);
    EXPECT_FLOAT_EQ (get (Param::density), 3.0f);
    tap (juce::KeyPress::leftKey);
    tap (juce::KeyPress::leftKey);
    EXPECT_FLOAT_EQ (get (Param::density), 1.0f);
    EXPECT_EQ (undoSteps().size(), 3);
}

TEST_F (MainPanel, SyncedRateDisablesTheRateKnobAtReducedOpacity)
{
    // With the timer stopped, state changes only on the explicit timerCallback calls, so nothing
    // moves between a set and its checks.
    panel->stopTimer();
    auto& rate = panel->getKnob (Param::grainRate);
    // Alpha is compared as a 0 to 255 integer so float rounding does not fail the check; 0.48
    // gives 122.
    const auto alphaByte = [&rate] { return juce::roundToInt (rate.getAlpha() * 255.0f); };

    // Every choice except 0 must disable the knob; choice 0 is checked after the loop.
    for (int choice = 1; choice < static_cast<int> (kRateSyncChoices.size()); ++choice)
    {
        set (Param::rateSync, static_cast<float> (choice));
        panel->timerCallback();
        EXPECT_FALSE (rate.isEnabled()) << kRateSyncChoices[static_cast<std::size_t> (choice)];
        EXPECT_EQ (alphaByte(), juce::roundToInt (0.48f * 255.0f));
    }

    set (Param::rateSync, 0.0f);
    panel->timerCallback();
    EXPECT_TRUE (rate.isEnabled());
    EXPECT_EQ (alphaByte(), 255);
}

TEST_F (MainPanel, PowerOffDarkensAtOnceAndPowerOnBrightensOverTicks)
{
    panel->stopTimer();
    auto& power = panel->getPowerButton();
    ASSERT_FLOAT_EQ (panel->getPowerLevel(), 1.0f);

    power.triggerClick();
    // The click reaches the parameter through the message loop, so the test waits rather than
    // checking at once.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return get (Param::power) < 0.5f; }));
    EXPECT_FLOAT_EQ (panel->getPowerLevel(), 0.0f) << "on the same frame, before any tick";
    panel->timerCallback();
    const auto& label = panel->getValueLabel (Param::mix);
    // One tick with the power off dims the mix label to 0.58, that is 148 of 255.
    EXPECT_EQ (juce::roundToInt (label.getAlpha() * 255.0f), juce::roundToInt (0.58f * 255.0f));

    power.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return get (Param::power) >= 0.5f; }));
    // Turning power back on leaves the level at 0 until the timer ticks.
    EXPECT_FLOAT_EQ (panel->getPowerLevel(), 0.0f) << "the timer brings the light back";
    for (int tick = 0; tick < 3; ++tick)
        panel->timerCallback();
    // Each tick closes 22% of the gap to 1: after three ticks 1 - 0.78^3 = 0.525448.
    EXPECT_NEAR (panel->getPowerLevel(), 1.0f - std::pow (0.78f, 3.0f), 1e-5f);
    for (int tick = 3; tick < 12; ++tick)
        panel->timerCallback();
    // After twelve ticks 1 - 0.78^12 is about 0.949.
    EXPECT_GT (panel->getPowerLevel(), 0.94f);
}

TEST_F (MainPanel, ClearRequestsAClearAndFlashesTheField)
{
    panel->stopTimer();
    panel->getClearButton().triggerClick();
    // The click is handled through the message loop; the flash starts at full strength once it is.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return panel->getClearFlash() > 0.0f; }));
    EXPECT_FLOAT_EQ (panel->getClearFlash(), 1.0f);
    EXPECT_FALSE (panel->getClearButton().getToggleState()) << "momentary";

    int ticks = 0;
    // Counts ticks until the flash is gone, capped at 100 so a flash that never fades fails
    // instead of looping forever.
    for (; panel->getClearFlash() > 0.0f && ticks < 100; ++ticks)
        panel->timerCallback();
    // 36 ticks of 33 ms is about 1.19 s.
    EXPECT_EQ (ticks, 36) << "about 1.2 s at 33 ms";
}

// The animation runs only while the panel can be seen: hiding it or the window it sits in, or taking
// either off the desktop, stops its timer and the particles; showing it again starts them. Leaving the
// desktop tells a component nothing, so the next tick finds it out.
TEST_F (MainPanel, AnimationRunsOnlyWhileThePanelShows)
{
    const auto phase = [this] { return panel->getGranularField().getParticlePhase(); };
    // True once the particle phase differs from its value at the call, within the 5000 wait; false
    // if the field stays still.
    const auto movesOn = [&phase]
    {
        const auto before = phase();
        return MessageLoop::runUntil ([&] { return phase() != before; }, 5000);
    };
    ASSERT_TRUE (panel->isAnimating());
    EXPECT_TRUE (movesOn());

    panel->setVisible (false);
    EXPECT_FALSE (panel->isAnimating());
    const auto hiddenAt = phase();
    // 200 is about six 33 ms ticks, long enough for a running timer to have moved the phase.
    MessageLoop::settle (200);
    EXPECT_EQ (phase(), hiddenAt) << "six ticks' time without a tick";
    panel->setVisible (true);
    EXPECT_TRUE (panel->isAnimating());
    EXPECT_TRUE (movesOn());

    const auto stops = [this]
    { return MessageLoop::runUntil ([this] { return ! panel->isAnimating(); }, 5000); };
    panel->removeFromDesktop();
    EXPECT_TRUE (stops());

    juce::Component window;
    window.setSize (kWidth, kHeight);
    window.addAndMakeVisible (*panel);
    // Being visible inside a window is not enough while that window is off the desktop.
    EXPECT_FALSE (panel->isAnimating()) << "in a window that is not on the desktop";
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    EXPECT_TRUE (panel->isAnimating());
    window.setVisible (false);
    EXPECT_FALSE (panel->isAnimating());
    window.setVisible (true);
    EXPECT_TRUE (panel->isAnimating());
    EXPECT_TRUE (movesOn());
    window.removeFromDesktop();
    EXPECT_TRUE (stops());
    // Detaches the panel before the local window goes out of scope, leaving it without a parent.
    window.removeChildComponent (panel.get());
}

TEST_F (MainPanel, SpaceTogglesTheButtonsAndTabWalksThePanelInReadingOrder)
{
    auto& freeze = panel->getFreezeButton();
    auto& freezeKeys = static_cast<juce::Component&> (freeze); // the way key presses arrive
    // Returns true only if the button handled Space; the parameter change then arrives through the
    // message loop.
    EXPECT_TRUE (freezeKeys.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return get (Param::freeze) >= 0.5f; }));
    EXPECT_TRUE (freeze.getToggleState());

    // Expected order: power, the TRANSFORM knob with its label, freeze, clear, the rate sync box,
    // then each remaining knob followed by its value label.
    std::vector<juce::Component*> expected { &panel->getPowerButton() };
    const auto addKnob = [&] (Param param)
    {
        expected.push_back (&panel->getKnob (param));
        expected.push_back (&panel->getValueLabel (param));
    };
    addKnob (Param::transform);
    expected.push_back (&freeze);
    expected.push_back (&panel->getClearButton());
    expected.push_back (&panel->getRateSyncBox());
    for (const auto param :
         { Param::grainSize,     Param::grainRate, Param::density, Param::position,  Param::jitter,
           Param::captureLength, Param::drift,     Param::reverse, Param::spread,    Param::width,
           Param::feedback,      Param::smooth,    Param::hpf,     Param::lpf,       Param::color,
           Param::motion,        Param::diffuse,   Param::space,   Param::spaceSize, Param::mix,
           Param::output })
        addKnob (param);

    // The whole sequence is compared, so a missing, extra or misplaced component fails.
    EXPECT_EQ (panel->createKeyboardFocusTraverser()->getAllComponents (panel.get()), expected);
}

TEST_F (MainPanel, EveryControlHasAnAccessibleTitle)
{
    for (const auto& knob : kPanelKnobs)
    {
        auto* handler = panel->getKnob (knob.param).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        // Knobs carry the parameter name as their title, while value labels carry it as their
        // description.
        EXPECT_EQ (handler->getTitle(), specOf (knob.param).name);
        auto* label = panel->getValueLabel (knob.param).getAccessibilityHandler();
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getDescription(), specOf (knob.param).name);
    }
    const std::pair<juce::Component*, const char*> others[] = {
        { &panel->getPowerButton(), "Power" },
        { &panel->getFreezeButton(), "Freeze" },
        { &panel->getClearButton(), "Clear" },
    };
    for (const auto& [component, title] : others)
        EXPECT_EQ (component->getAccessibilityHandler()->getTitle(), title);
    // The rate sync box is named through its description, not a title.
    EXPECT_EQ (panel->getRateSyncBox().getAccessibilityHandler()->getDescription(), "Rate Sync");
}
