#pragma once

#include "editor/GranularField.h"
#include "presets/FactoryPresets.h"

#include <juce_graphics/juce_graphics.h>

// The knob values the editor tests' pictures show.
namespace EditorPictures
{
// The field's knob values with a factory preset loaded over the defaults.
inline GranularField::Controls factoryPresetControls (const juce::String& name)
{
    const auto* found = findFactoryPreset (name);
    jassert (found != nullptr);
    const auto& values = *found;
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
