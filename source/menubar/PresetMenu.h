#pragma once

#include "presets/PresettableProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

// The preset menu as it was shown. Each (preset, action) has its own item id, and the presets are
// captured when the menu is built, so a result that arrives later acts on the file the user saw even
// if the preset folder changed while the menu was open. A file that cannot be loaded is shown
// disabled, with why.
class PresetMenu
{
public:
    enum class Action
    {
        loadFactory,
        loadUser,
        renameUser,
        deleteUser
    };

    struct Entry
    {
        Action action;
        juce::String name;     // as shown
        juce::String fileName; // the user preset's file; empty for a factory preset
    };

    // Factory presets take ids from 1000 in their order; each loadable user preset then takes three ids
    // in a row for Load, Rename and Delete.
    static constexpr int firstItemId = 1000;
    // Shared by the disabled items of files that cannot be loaded.
    static constexpr int unavailableItemId = -1;

    explicit PresetMenu (const PresettableProcessor& processor);

    // Sub-menus use the same look-and-feel as the menu itself.
    juce::PopupMenu createPopupMenu (juce::LookAndFeel& lookAndFeel) const;
    // Nothing for a dismissed menu (0) or an id the menu did not hold.
    std::optional<Entry> find (int resultId) const;

private:
    juce::StringArray factoryNames;
    std::vector<UserPresetFile> userPresets;
    juce::String currentName, currentUserFile;
    bool currentIsUser = false;
    std::vector<Entry> entries;
};
