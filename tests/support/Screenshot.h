#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Keeps an image for review as a PNG in the build's screenshot folder.
inline void saveScreenshot (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File (ORVANE_SCREENSHOT_FOLDER).getChildFile (fileName);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << fileName;
}

// The same for a component as it shows on screen.
inline void saveScreenshot (juce::Component& component, const juce::String& fileName)
{
    saveScreenshot (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), fileName);
}
