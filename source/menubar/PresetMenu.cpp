/*
 * Copies the processor's preset lists and current preset at construction, so the menu and its
 * results do not follow later changes. entries is filled in the same order in which
 * createPopupMenu hands out ids, so find maps an id back by its index. Both walks cover the
 * factory names first, then each loadable user preset three times.
 */
#include "menubar/PresetMenu.h"

PresetMenu::PresetMenu (const PresettableProcessor& processor)
    : factoryNames (processor.getFactoryPresetNames())
    , userPresets (processor.getUserPresets())
    , currentName (processor.getCurrentPresetName())
    , currentUserFile (processor.getCurrentUserPresetFile())
    , currentIsUser (processor.isCurrentPresetUser())
{
    for (const auto& name : factoryNames)
        entries.push_back ({ Action::loadFactory, name, {} });
    // Files with a problem get no entries, matching createPopupMenu, which gives them no id.
    for (const auto& preset : userPresets)
        if (preset.problem.isEmpty())
            for (const auto action : { Action::loadUser, Action::renameUser, Action::deleteUser })
                entries.push_back ({ action, preset.name, preset.fileName });
}

juce::PopupMenu PresetMenu::createPopupMenu (juce::LookAndFeel& lookAndFeel) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addSectionHeader ("Factory Presets");

    // With two factory presets, ids 1000 and 1001 go to those, and the first loadable user preset
    // takes 1002–1004 for Load, Rename and Delete.
    auto id = firstItemId;
    for (const auto& name : factoryNames)
        menu.addItem (id++, name, true, ! currentIsUser && name == currentName);

    if (userPresets.empty())
        return menu;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");
    for (const auto& preset : userPresets)
    {
        if (preset.problem.isNotEmpty())
        {
            // Disabled, and it takes no id from the sequence, so the following ids still line up
            // with entries.
            menu.addItem (unavailableItemId, preset.name + " (" + preset.problem + ")", false);
            continue;
        }
        juce::PopupMenu actions;
        actions.setLookAndFeel (&lookAndFeel);
        actions.addItem (id++, "Load");
        actions.addItem (id++, "Rename");
        actions.addItem (id++, "Delete");
        menu.addSubMenu (preset.name, actions, true, nullptr,
                         currentIsUser && preset.fileName == currentUserFile);
    }
    return menu;
}

std::optional<PresetMenu::Entry> PresetMenu::find (int resultId) const
{
    // A dismissed menu's 0 gives index -1000, and unavailableItemId gives -1001; both return
    // nothing.
    const auto index = resultId - firstItemId;
    if (index < 0 || index >= static_cast<int> (entries.size()))
        return std::nullopt;
    return entries[static_cast<size_t> (index)];
}
