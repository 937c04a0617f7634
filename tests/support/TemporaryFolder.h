#pragma once

#include <juce_core/juce_core.h>

// A fresh folder below the system's temporary folder, removed with its content. Its name is unique
// across processes, so test programs that ctest runs side by side never share one.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("orvane-test-" + juce::Uuid().toDashedString()))
    {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }
    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};
