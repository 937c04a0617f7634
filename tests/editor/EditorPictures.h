#pragma once

#include "editor/GranularField.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// Pictures the editor tests leave under the build folder for review, and the knob values they show.
namespace EditorPictures
{
inline void save (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File (ORVANE_SCREENSHOT_FOLDER).getChildFile (fileName);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << fileName;
}

// The field's knob values with a factory preset loaded over the defaults.
inline GranularField::Controls factoryPresetControls (const juce::String& name)
{
    const auto& values = findFactoryPreset (name);
    return GranularField::Controls::read (
        [&values] (Param param)
        {
            for (size_t i = 0; i < kFactoryPresetParameters.size(); ++i)
                if (kFactoryPresetParameters[i] == param)
                    return values[i];
            return specOf (param).defaultValue;
        });
}
} // namespace EditorPictures
