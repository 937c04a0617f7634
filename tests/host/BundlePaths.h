#pragma once

#include <juce_core/juce_core.h>

// The built bundles under test, as given on the host test program's command line.
extern juce::String vst3BundlePath;
extern juce::String lv2BundlePath;
inline const juce::String kLv2Uri = "https://halvek.audio/plugins/orvane";
