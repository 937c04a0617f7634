#include "menubar/SettingsMenu.h"

void SettingsMenu::setProductInfo (const ProductInfo& info)
{
    settings.setProductInfo (info);
    currentScalePreset = getDefaultGuiScalePreset();
}

GuiScalePreset SettingsMenu::getDefaultGuiScalePreset()
{
    return settings.getDefaultGuiScalePreset();
}

juce::PopupMenu SettingsMenu::create (juce::LookAndFeel& lookAndFeel)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addSectionHeader ("Display Size");
    for (int index = 0; index < GuiScale::numPresets; ++index)
    {
        const auto preset = GuiScale::fromIndex (index);
        menu.addItem (firstDisplaySizeItemId + index, GuiScale::menuLabel (preset), true,
                      preset == currentScalePreset);
    }
    menu.addSeparator();
    menu.addItem (makeDefaultItemId, "Make Default", true, settings.getGuiScaleAutoSaveEnabled());
    return menu;
}

void SettingsMenu::handleResult (int resultId)
{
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

    if (resultId != makeDefaultItemId)
        return;

    const auto enable = ! settings.getGuiScaleAutoSaveEnabled();
    settings.setGuiScaleAutoSaveEnabled (enable);
    if (enable)
        settings.setDefaultGuiScalePreset (GuiScale::settingsKey (currentScalePreset));

    juce::MessageManager::callAsync (
        [self = juce::WeakReference<SettingsMenu> (this)]
        {
            if (self != nullptr && self->showAgain != nullptr)
                self->showAgain();
        });
}
