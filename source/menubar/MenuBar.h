#pragma once

#include "menubar/DialogLookAndFeel.h"
#include "menubar/GuiScalePreset.h"
#include "menubar/IconButton.h"
#include "menubar/MenuBarLayout.h"
#include "menubar/MenuBarLookAndFeel.h"
#include "menubar/PresetMenu.h"
#include "menubar/UserSettings.h"
#include "presets/PresettableProcessor.h"
#include "product/ProductInfo.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

// The strip across the top of the editor: Undo, Redo, the preset button with its menu, Save and the
// Settings (display size) menu, with the preset dialogs they open. It reaches the processor only
// through PresettableProcessor and the editor only through onGuiScalePresetChanged, and learns the
// product only from ProductInfo. Menus and dialogs are asynchronous; closing the editor while one is
// open closes it too. Message thread only.
class MenuBar : public juce::Component, private juce::Timer
{
public:
    using GuiScalePreset = ::GuiScalePreset;

    // Result ids of the Settings menu: one per display size from 50 % up, then "Make Default".
    static constexpr int firstDisplaySizeItemId = 920001;
    static constexpr int makeDefaultItemId = 920007;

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

    // The display size ticked in the Settings menu.
    GuiScalePreset currentScalePreset = GuiScalePreset::percent100;

    void refreshPresetButton();
    void refreshUndoRedo();

    void showPresetMenu();
    void showSettingsMenu();
    void handlePresetMenuResult (int resultId, const PresetMenu& menu);
    void handleSettingsMenuResult (int resultId);

    void showSaveDialog();
    // A user preset is addressed by its file; name is what the menu showed.
    void showRenameDialog (const juce::String& fileName, const juce::String& name);
    void showDeleteDialog (const juce::String& fileName, const juce::String& name);

    // Success messages close themselves after this long.
    static constexpr int messageBoxLifetimeMs = 3000;

    UserSettings& getUserSettings() noexcept { return settings; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    using DialogResult = std::function<void (int result, juce::AlertWindow& dialog)>;

    void timerCallback() override;
    void updateSettingsButtonVisibility();
    void applyMenuMetrics();

    // The editor the menu bar sits in, or its top-level component.
    juce::Component& dialogOwner();
    juce::AlertWindow& createDialog (const juce::String& title, const juce::String& message,
                                     juce::MessageBoxIconType icon);
    // Sizes the dialog to the editor, centres it there and shows it; onResult runs unless the menu bar
    // or its processor is gone, and the dialog is deleted afterwards in every case.
    void openDialog (juce::AlertWindow& dialog, DialogResult onResult);
    void deleteDialog (juce::AlertWindow& dialog);
    void showConfirmation (const juce::String& title, const juce::String& message,
                           const juce::String& confirm, std::function<void()> onConfirm);
    void showSuccessMessage (const juce::String& message);
    void showFailureMessage (const juce::String& title, const juce::String& message);

    void savePreset (const juce::String& name);
    void renamePreset (const juce::String& fileName, const juce::String& oldName, const juce::String& newName,
                       bool replaceExisting);

    PresettableProcessor* processor = nullptr;
    UserSettings settings;
    IconButton undoButton { "Undo" }, redoButton { "Redo" }, presetButton { "Preset" }, saveButton { "Save" },
        settingsButton { "Settings" };
    bool settingsButtonRequested = false;
    std::function<void (GuiScalePreset)> onGuiScalePresetChanged;
    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour { 0xff0a0b0c };

    // Declared after the look-and-feels so that they are torn down first.
    std::vector<std::unique_ptr<juce::AlertWindow>> openDialogs;

    // Closes the success message after its lifetime. A member rather than a free-standing delayed
    // call, so that nothing outlives the menu bar when the editor closes first.
    struct MessageCloser : private juce::Timer
    {
        void closeLater (juce::AlertWindow& box, int delayMs);

    private:
        void timerCallback() override;
        juce::Component::SafePointer<juce::AlertWindow> box;
    };
    MessageCloser successMessageCloser;
    bool menuIsOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
