#pragma once

#include "presets/PresettableProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

// The preset menu as it was shown. Each (preset, action) has its own item id, and the names are
// captured when the menu is built, so a result that arrives later acts on the preset the user saw
// even if the preset folder changed while the menu was open.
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
        juce::String name;
    };

    // Factory presets take ids from 1000 in their order; each user preset then takes three ids in a
    // row for Load, Rename and Delete.
    static constexpr int firstItemId = 1000;

    explicit PresetMenu (const PresettableProcessor& processor);

    // Sub-menus use the same look-and-feel as the menu itself.
    juce::PopupMenu createPopupMenu (juce::LookAndFeel& lookAndFeel) const;
    // Nothing for a dismissed menu (0) or an id the menu did not hold.
    std::optional<Entry> find (int resultId) const;

private:
    juce::StringArray factoryNames, userNames;
    juce::String currentName;
    bool currentIsUser = false;
    std::vector<Entry> entries;
};
