// Which keys the editor keeps and which it leaves to the host, in a real window (run under xvfb-run).
// The window must hold the X server's input focus for the whole test, so this program runs alone.

#include "editor/OrvaneAudioProcessorEditor.h"
#include "support/MessageLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// The host's view holding the editor. Like the VST3 wrapper's content, it comes to the front and
// takes the keyboard focus on a click; it notes the keys no component of the editor used and leaves
// them unused, as the wrapper does, so that Tab still moves the focus.
class HostView : public juce::Component
{
public:
    HostView() { setBroughtToFrontOnMouseClick (true); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        received.add (key);
        return false;
    }

    juce::Array<juce::KeyPress> received;
};

juce::Button* findButton (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<juce::Button*> (child); found != nullptr && child->getName() == name)
            return found;
        if (auto* found = findButton (*child, name))
            return found;
    }
    return nullptr;
}

class KeyboardFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.getUserDataStore().setApplicationDataFolder (appData.get());
        editor.reset (dynamic_cast<OrvaneAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (1120, 667);
        host.setSize (editor->getWidth(), editor->getHeight());
        host.addAndMakeVisible (*editor);
        host.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        host.setVisible (true);
        peer = host.getPeer();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (MessageLoop::runUntil (
            [this]
            {
                peer->grabFocus();
                return host.isShowing() && peer->isFocused();
            }))
            << "the window needs the input focus";
        ASSERT_TRUE (MessageLoop::runUntil (
            [] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; }));
    }

    void TearDown() override
    {
        host.removeAllChildren();
        editor.reset();
        MessageLoop::settle (50);
    }

    OrvaneGUI& panel()
    {
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<OrvaneGUI*> (child))
                return *found;
        throw std::runtime_error ("the editor shows no main panel");
    }

    juce::Component& menuBarButton (const juce::String& name)
    {
        auto* found = findButton (*editor, name);
        if (found == nullptr)
            throw std::runtime_error ("no menu bar button " + name.toStdString());
        return *found;
    }

    // A click at the centre of a component, through the window as the system delivers it. Clicks lie
    // a second apart, so that two never make a double-click.
    void click (juce::Component& component)
    {
        const auto position =
            host.getLocalPoint (&component, component.getLocalBounds().getCentre()).toFloat();
        const auto send = [&] (juce::ModifierKeys buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, eventTime);
            eventTime += 20;
        };
        send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send ({});
        eventTime += 1000;
        MessageLoop::settle (30);
    }

    // A key as X11 delivers it: a key-down change, then the press. Auto-repeat sends these again
    // without a release in between.
    void press (const juce::KeyPress& key)
    {
        peer->handleKeyUpOrDown (true);
        peer->handleKeyPress (key);
    }

    void release() { peer->handleKeyUpOrDown (false); }

    float get (Param param)
    {
        return processor.getParameterTree().getRawParameterValue (idOf (param))->load();
    }

    juce::StringArray undoSteps() const { return processor.getUndoManager().getUndoDescriptions(); }

    TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    HostView host;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

bool receivedKey (const HostView& host, int keyCode)
{
    for (const auto& key : host.received)
        if (key.getKeyCode() == keyCode)
            return true;
    return false;
}
} // namespace

// After a click on a control no control has the focus, also when Tab had given one the focus before
// or when the host's view took it for the click: Space, the arrows and Return pass the editor by,
// nothing toggles and no knob moves.
TEST_F (KeyboardFocus, AfterAClickOnAControlSpaceArrowsAndReturnReachTheHost)
{
    auto& undo = menuBarButton ("Undo");
    processor.beginUndoableEdit ("Edit");
    processor.getParameterTree().getParameter (idOf (Param::mix))->setValueNotifyingHost (0.3f);
    processor.endUndoableEdit();
    ASSERT_TRUE (MessageLoop::runUntil ([&undo] { return undo.isEnabled(); }));

    auto& freezeButton = panel().getFreezeButton();
    const std::pair<const char*, juce::Component*> clicked[] = {
        { "POWER", &panel().getPowerButton() },
        { "FREEZE", &freezeButton },
        { "CLEAR", &panel().getClearButton() },
        { "TRANSFORM knob", &panel().getKnob (Param::transform) },
        { "MIX knob", &panel().getKnob (Param::mix) },
        { "Undo", &undo },
    };
    const auto isNoControl = [this] (juce::Component* focused)
    { return focused == nullptr || focused == &host || focused == editor.get() || focused == &panel(); };

    for (const auto tabbedToFreezeBefore : { true, false })
    {
        for (const auto& [name, component] : clicked)
        {
            SCOPED_TRACE (juce::String (name) + (tabbedToFreezeBefore ? ", FREEZE focused before" : ""));
            if (tabbedToFreezeBefore)
                freezeButton.grabKeyboardFocus();
            else
                juce::Component::unfocusAllComponents();
            click (*component);
            EXPECT_TRUE (isNoControl (juce::Component::getCurrentlyFocusedComponent()))
                << juce::Component::getCurrentlyFocusedComponent()->getName();

            host.received.clear();
            const auto freeze = get (Param::freeze), power = get (Param::power),
                       transform = get (Param::transform);
            for (const auto keyCode :
                 { juce::KeyPress::spaceKey, juce::KeyPress::upKey, juce::KeyPress::returnKey })
            {
                press (juce::KeyPress (keyCode));
                release();
                EXPECT_TRUE (receivedKey (host, keyCode)) << juce::KeyPress (keyCode).getTextDescription();
            }
            MessageLoop::settle (30);
            EXPECT_EQ (get (Param::freeze), freeze);
            EXPECT_EQ (get (Param::power), power);
            EXPECT_EQ (get (Param::transform), transform);
        }
    }
}

TEST_F (KeyboardFocus, TabReachesFreezeAndSpaceTogglesIt)
{
    auto& freeze = panel().getFreezeButton();
    click (panel().getKnob (Param::transform));
    juce::StringArray path;
    for (int presses = 0; presses < 40 && ! freeze.hasKeyboardFocus (false); ++presses)
    {
        press (juce::KeyPress (juce::KeyPress::tabKey));
        release();
        MessageLoop::settle (20);
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
            path.add (focused->getName());
    }
    ASSERT_TRUE (freeze.hasKeyboardFocus (false)) << path.joinIntoString (", ");

    host.received.clear();
    press (juce::KeyPress (juce::KeyPress::spaceKey));
    release();
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return get (Param::freeze) >= 0.5f; }));
    EXPECT_TRUE (freeze.getToggleState());
    EXPECT_TRUE (host.received.isEmpty()) << "the button used the key";
}

// Auto-repeat sends presses without releases: one undo step per hold, holding everything it moved.
TEST_F (KeyboardFocus, AHeldArrowKeyMakesOneUndoStep)
{
    auto& knob = panel().getKnob (Param::transform);
    knob.grabKeyboardFocus();
    ASSERT_TRUE (knob.hasKeyboardFocus (false));
    const auto start = get (Param::transform);

    for (int repeat = 0; repeat < 6; ++repeat)
        press (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_TRUE (undoSteps().isEmpty()) << "still held";
    release();
    const auto afterHold = get (Param::transform);
    EXPECT_NEAR (afterHold - start, 6.0f, 1e-3f) << "six steps of 1 %";
    EXPECT_EQ (undoSteps(), juce::StringArray ("Edit Orvane"));

    press (juce::KeyPress (juce::KeyPress::downKey));
    press (juce::KeyPress (juce::KeyPress::downKey));
    release();
    EXPECT_EQ (undoSteps().size(), 2) << "a second hold, a second step";
    EXPECT_TRUE (host.received.isEmpty()) << "the knob used the arrows";

    processor.undo();
    EXPECT_FLOAT_EQ (get (Param::transform), afterHold);
    processor.undo();
    EXPECT_FLOAT_EQ (get (Param::transform), start);
}

TEST_F (KeyboardFocus, AValueLabelClickedForTypingKeepsTheKeysWhileEdited)
{
    auto& label = panel().getValueLabel (Param::mix);
    click (label);
    ASSERT_TRUE (label.isBeingEdited());
    auto* field = label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (false));

    for (const auto character : { '3', ' ', '0' })
        press (juce::KeyPress (character, 0, static_cast<juce::juce_wchar> (character)));
    EXPECT_EQ (field->getText(), "3 0") << "Space types into the field";
    field->setText ("30", false);
    press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (MessageLoop::runUntil ([&label] { return ! label.isBeingEdited(); }, 5000));
    EXPECT_FLOAT_EQ (get (Param::mix), 30.0f);
    EXPECT_TRUE (host.received.isEmpty());
}
