#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A few seconds of stereo music made in code: plucked notes over a pulse of percussive hits.
juce::AudioBuffer<float> synthesiseDemoPhrase (double sampleRate);
