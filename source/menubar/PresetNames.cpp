#include "menubar/PresetNames.h"

#include <algorithm>

namespace
{
constexpr auto kProposalBase = "MyPreset";
constexpr int kMaxProposalNumber = 9999;
} // namespace

namespace PresetNames
{
juce::String proposeSaveName (const PresettableProcessor& processor)
{
    const auto current = processor.getCurrentPresetName().trim();
    if (processor.isCurrentPresetUser() && current.isNotEmpty())
        return current;

    // The proposals are their own file names, so a listed name in another letter case is in the way.
    const auto listed = processor.getUserPresets();
    const auto isFree = [&listed] (const juce::String& name)
    {
        return std::none_of (listed.begin(), listed.end(),
                             [&name] (const auto& preset) { return preset.name.equalsIgnoreCase (name); });
    };
    const juce::String base (kProposalBase);
    if (isFree (base))
        return base;

    for (int number = 1; number <= kMaxProposalNumber; ++number)
        if (isFree (base + juce::String (number)))
            return base + juce::String (number);

    return base + "_New";
}
} // namespace PresetNames
