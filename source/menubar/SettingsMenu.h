#pragma once

#include "menubar/GuiScalePreset.h"
#include "menubar/UserSettings.h"
#include "product/ProductInfo.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

// The Settings menu: one item per display size with the current one ticked, "Make Default", which
// keeps the picked size in the per-user settings file for the next editor, and below them the
// switches the product adds. Message thread only.
class SettingsMenu
{
public:
    // Result ids: one per display size from 50 % up, then "Make Default".
    static constexpr int firstDisplaySizeItemId = 920001;
    static constexpr int makeDefaultItemId = 920007;
    static constexpr int firstSwitchItemId = 920101;

    // A switch of the product's, ticked while isOn says so; picking it calls flip.
    struct Switch
    {
        juce::String label;
        std::function<bool()> isOn;
        std::function<void()> flip;
    };
    void addSwitch (Switch toAdd) { switches.push_back (std::move (toAdd)); }

    // The texts of "Make Default" and of the product's switches.
    juce::StringArray switchLabels() const;
    // "Make Default" and the product's switches, which the menu's look shows with a check box.
    static bool isSwitch (int itemId) noexcept
    {
        return itemId == makeDefaultItemId || itemId >= firstSwitchItemId;
    }

    // Opens the settings file of that product and ticks its default display size.
    void setProductInfo (const ProductInfo& info);
    GuiScalePreset getDefaultGuiScalePreset();
    UserSettings& getUserSettings() noexcept { return settings; }

    // The display size ticked.
    GuiScalePreset currentScalePreset = GuiScalePreset::percent100;
    // Called when the user picks a display size.
    std::function<void (GuiScalePreset)> onGuiScalePresetChanged;
    // Shows the menu again, soon after "Make Default", so that the user sees the new tick.
    std::function<void()> showAgain;

    juce::PopupMenu create (juce::LookAndFeel& lookAndFeel);
    void handleResult (int resultId);

private:
    UserSettings settings;
    std::vector<Switch> switches;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SettingsMenu)
};
