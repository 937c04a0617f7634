#pragma once

#include "editor/OrvaneGUI.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// A main panel at its reference size in a window of its own, as the editor shows it, with the
// processor it controls. The tests do not depend on the window having the keyboard focus, which test
// programs running side by side on one X server would take from each other.
class PanelFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1120, kHeight = 607;

    void SetUp() override
    {
        panel = std::make_unique<OrvaneGUI> (processor);
        panel->setSize (kWidth, kHeight);
        panel->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        panel->setVisible (true);
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return panel->isShowing(); }));
    }

    void TearDown() override
    {
        panel.reset();
        MessageLoop::settle (50);
    }

    // Sets a parameter in plain units, as the host's automation does.
    void set (Param param, float plainValue)
    {
        auto* parameter = processor.getParameterTree().getParameter (idOf (param));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float get (Param param)
    {
        return processor.getParameterTree().getRawParameterValue (idOf (param))->load();
    }

    juce::StringArray undoSteps() const { return processor.getUndoManager().getUndoDescriptions(); }

    OrvaneAudioProcessor processor;
    std::unique_ptr<OrvaneGUI> panel;
};

// A mouse event on a component, with the main mouse source.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> downPosition, juce::ModifierKeys modifiers = {},
                                      int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition,
             now,
             clicks,
             position != downPosition };
}
