#include "menubar/PresetMenu.h"

PresetMenu::PresetMenu (const PresettableProcessor& processor)
    : factoryNames (processor.getFactoryPresetNames())
    , userNames (processor.getUserPresetNames())
    , currentName (processor.getCurrentPresetName())
    , currentIsUser (processor.isCurrentPresetUser())
{
    for (const auto& name : factoryNames)
        entries.push_back ({ Action::loadFactory, name });
    for (const auto& name : userNames)
        for (const auto action : { Action::loadUser, Action::renameUser, Action::deleteUser })
            entries.push_back ({ action, name });
}

juce::PopupMenu PresetMenu::createPopupMenu (juce::LookAndFeel& lookAndFeel) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addSectionHeader ("Factory Presets");

    auto id = firstItemId;
    for (const auto& name : factoryNames)
        menu.addItem (id++, name, true, ! currentIsUser && name == currentName);

    if (userNames.isEmpty())
        return menu;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");
    for (const auto& name : userNames)
    {
        juce::PopupMenu actions;
        actions.setLookAndFeel (&lookAndFeel);
        actions.addItem (id++, "Load");
        actions.addItem (id++, "Rename");
        actions.addItem (id++, "Delete");
        menu.addSubMenu (name, actions, true, nullptr, false);
    }
    return menu;
}

std::optional<PresetMenu::Entry> PresetMenu::find (int resultId) const
{
    const auto index = resultId - firstItemId;
    if (index < 0 || index >= static_cast<int> (entries.size()))
        return std::nullopt;
    return entries[static_cast<size_t> (index)];
}
