#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor's parameter tree runs timers and the editor tests open windows, so the tests run with
// JUCE's message machinery set up.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const WindowManagerAtoms atoms;
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
