#include "menubar/PresetNames.h"

#include "product/UserDataFolder.h"

namespace
{
constexpr auto kProposalBase = "MyPreset";
constexpr int kMaxProposalNumber = 9999;

bool isFree (const juce::StringArray& listedNames, const juce::String& name)
{
    return PresetNames::findListed (listedNames, name).isEmpty();
}
} // namespace

namespace PresetNames
{
juce::String findListed (const juce::StringArray& listedNames, const juce::String& name)
{
    for (const auto& listed : listedNames)
        if (nameTheSameFile (listed, name))
            return listed;
    return {};
}

bool nameTheSameFile (const juce::String& listedName, const juce::String& typedName)
{
    return listedName.equalsIgnoreCase (UserDataFolder::presetFileStem (typedName));
}

juce::String proposeSaveName (const PresettableProcessor& processor)
{
    const auto current = processor.getCurrentPresetName().trim();
    if (processor.isCurrentPresetUser() && current.isNotEmpty())
        return current;

    const auto listed = processor.getUserPresetNames();
    const juce::String base (kProposalBase);
    if (isFree (listed, base))
        return base;

    for (int number = 1; number <= kMaxProposalNumber; ++number)
        if (isFree (listed, base + juce::String (number)))
            return base + juce::String (number);

    return base + "_New";
}

juce::String backupName (const juce::StringArray& listedNames, const juce::String& name)
{
    const auto base = name + "__backup";
    auto backup = base;
    for (int number = 1; ! isFree (listedNames, backup); ++number)
        backup = base + juce::String (number);
    return backup;
}
} // namespace PresetNames
