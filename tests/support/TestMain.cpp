#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor's parameter tree runs timers, so the tests run with JUCE's message machinery set up.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
