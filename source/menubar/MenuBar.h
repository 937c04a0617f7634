#pragma once

#include "menubar/GuiScalePreset.h"
#include "menubar/IconButton.h"
#include "menubar/MenuBarLayout.h"
#include "menubar/MenuBarLookAndFeel.h"
#include "menubar/PresetDialogFlows.h"
#include "menubar/PresetMenu.h"
#include "menubar/SettingsMenu.h"
#include "presets/PresettableProcessor.h"
#include "product/ProductInfo.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

// The strip across the top of the editor: Undo, Redo, the preset button with its menu, Save and the
// Settings (display size) button. The Settings menu and the preset dialogs are parts of their own that
// the strip opens. It reaches the processor only
// through PresettableProcessor and the editor only through onGuiScalePresetChanged, and learns the
// product only from ProductInfo. Menus and dialogs are asynchronous; closing the editor while one is
// open closes it too. Message thread only.
class MenuBar : public juce::Component, private juce::Timer
{
public:
    using GuiScalePreset = ::GuiScalePreset;

    MenuBar();
    ~MenuBar() override;

    // Refreshes the preset button and Undo/Redo from the processor.
    void setPresettableProcessor (PresettableProcessor* processorToUse);
    // Opens the settings file of that product and ticks its default display size.
    void setProductInfo (const ProductInfo& info);
    void showSettingsButton();
    GuiScalePreset getDefaultGuiScalePreset();
    // Called when the user picks a display size; installing it shows the Settings button.
    void setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback);

    void refreshPresetButton();
    void refreshUndoRedo();

    void showPresetMenu();
    void showSettingsMenu();
    void handlePresetMenuResult (int resultId, const PresetMenu& menu);

    SettingsMenu& getSettingsMenu() noexcept { return settingsMenu; }
    PresetDialogFlows& getPresetDialogs() noexcept { return presetDialogs; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void updateSettingsButtonVisibility();
    void applyMenuMetrics();

    PresettableProcessor* processor = nullptr;
    IconButton undoButton { "Undo" }, redoButton { "Redo" }, presetButton { "Preset" }, saveButton { "Save" },
        settingsButton { "Settings" };
    bool settingsButtonRequested = false;
    MenuBarLookAndFeel menuLookAndFeel;
    juce::Colour backgroundColour { 0xff0a0b0c };
    SettingsMenu settingsMenu;
    PresetDialogFlows presetDialogs { *this, [this] { refreshPresetButton(); } };
    bool menuIsOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
