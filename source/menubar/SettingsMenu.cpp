/*
 * Builds the Settings menu from currentScalePreset, the per-user auto-save flag and the registered
 * switches. handleResult maps a picked id back by range: display sizes first, then switches, then
 * "Make Default". A picked size is written as the default only while auto-save is on, and turning
 * auto-save on writes the current size at once.
 */
#include "menubar/SettingsMenu.h"

void SettingsMenu::setProductInfo (const ProductInfo& info)
{
    settings.setProductInfo (info);
    // After the product's settings file is set, the tick is reset to its stored default size.
    currentScalePreset = getDefaultGuiScalePreset();
}

GuiScalePreset SettingsMenu::getDefaultGuiScalePreset()
{
    return settings.getDefaultGuiScalePreset();
}

juce::StringArray SettingsMenu::switchLabels() const
{
    // Entry 0 is "Make Default"; create reads its label from here.
    juce::StringArray labels { "Make Default" };
    for (const auto& each : switches)
        labels.add (each.label);
    return labels;
}

juce::PopupMenu SettingsMenu::create (juce::LookAndFeel& lookAndFeel)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addSectionHeader ("Display Size");
    for (int index = 0; index < GuiScale::numPresets; ++index)
    {
        const auto preset = GuiScale::fromIndex (index);
        // Ids run from 920001 by preset index, which handleResult undoes by subtraction.
        menu.addItem (firstDisplaySizeItemId + index, GuiScale::menuLabel (preset), true,
                      preset == currentScalePreset);
    }
    menu.addSeparator();
    menu.addItem (makeDefaultItemId, switchLabels()[0], true, settings.getGuiScaleAutoSaveEnabled());
    if (! switches.empty())
        menu.addSeparator();
    for (size_t index = 0; index < switches.size(); ++index)
        menu.addItem (firstSwitchItemId + static_cast<int> (index), switches[index].label, true,
                      switches[index].isOn());
    return menu;
}

void SettingsMenu::handleResult (int resultId)
{
    // A dismissed menu's 0 gives a negative index, fails every range check below and returns at
    // the "Make Default" test.
    const auto index = resultId - firstDisplaySizeItemId;
    if (index >= 0 && index < GuiScale::numPresets)
    {
        currentScalePreset = GuiScale::fromIndex (index);
        if (settings.getGuiScaleAutoSaveEnabled())
            settings.setDefaultGuiScalePreset (GuiScale::settingsKey (currentScalePreset));
        if (onGuiScalePresetChanged != nullptr)
            onGuiScalePresetChanged (currentScalePreset);
        return;
    }

    // A negative difference wraps around in size_t, so the resultId >= firstSwitchItemId test is
    // needed too. For example, 920103 gives switch 2.
    const auto switchIndex = static_cast<size_t> (resultId - firstSwitchItemId);
    if (resultId >= firstSwitchItemId && switchIndex < switches.size())
    {
        switches[switchIndex].flip();
        return;
    }

    if (resultId != makeDefaultItemId)
        return;

    // Toggles auto-save; switching it on stores the currently ticked size right away.
    const auto enable = ! settings.getGuiScaleAutoSaveEnabled();
    settings.setGuiScaleAutoSaveEnabled (enable);
    if (enable)
        settings.setDefaultGuiScalePreset (GuiScale::settingsKey (currentScalePreset));

    // The reopen is posted to run later rather than called now, and the weak reference skips it if
    // this object is destroyed first.
    juce::MessageManager::callAsync (
        [self = juce::WeakReference<SettingsMenu> (this)]
        {
            if (self != nullptr && self->showAgain != nullptr)
                self->showAgain();
        });
}
