/*
 * Runs the preset dialogs as asynchronous modal AlertWindows that this object owns in openDialogs.
 * Each flow builds a dialog with createDialog and adds its buttons and, where needed, a name
 * field. It then gives openDialog a result callback, and openDialog sizes, centres and shows the
 * dialog. The callback calls the processor and may open further dialogs: an overwrite
 * confirmation, then a success or failure message. Result 1 always means the confirming button,
 * and success messages also close themselves through successMessageCloser.
 */
#include "menubar/PresetDialogFlows.h"

#include "menubar/PresetNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The same key adds the name editor and reads it back in typedName.
constexpr auto kNameField = "presetName";
constexpr auto kNameLabel = "Preset Name:";
constexpr int kMinimumDialogHeight = 175;

juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}

juce::String overwriteQuestion (const juce::String& name)
{
    return "A preset named " + quoted (name) + " already exists.\nDo you want to overwrite it?";
}

// Return gives result 1 and Escape gives 0; the flows act only on 1.
void addConfirmButtons (juce::AlertWindow& dialog, const juce::String& confirm)
{
    dialog.addButton (confirm, 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

// Trimmed, so a name made only of spaces counts as empty and is ignored.
juce::String typedName (juce::AlertWindow& dialog)
{
    return dialog.getTextEditorContents (kNameField).trim();
}
} // namespace

PresetDialogFlows::PresetDialogFlows (juce::Component& anchorComponent, std::function<void()> onPresetChanged)
    : anchor (anchorComponent)
    , presetChanged (std::move (onPresetChanged))
{
}

juce::Component& PresetDialogFlows::dialogOwner()
{
    if (auto* editor = anchor.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *editor;
    return *anchor.getTopLevelComponent();
}

juce::AlertWindow& PresetDialogFlows::createDialog (const juce::String& title, const juce::String& message,
                                                    juce::MessageBoxIconType icon)
{
    // The vector owns the window; the returned reference stays valid while the entry exists,
    // because the window lives on the heap even if the vector reallocates.
    auto& dialog = *openDialogs.emplace_back (
        std::make_unique<juce::AlertWindow> (title, message, icon, &dialogOwner()));
    // The dialog lays its buttons out with the look-and-feel it has when they are added.
    dialog.setLookAndFeel (&dialogLookAndFeel);
    return dialog;
}

void PresetDialogFlows::openDialog (juce::AlertWindow& dialog, DialogResult onResult)
{
    auto& owner = dialogOwner();
    // Clamped to the owner's size. For an owner of 400×150 and a dialog of 300×120, the dialog is
    // raised to the 175 minimum, then capped to 150, giving 300×150.
    const auto width = std::min (owner.getWidth(), dialog.getWidth());
    const auto height = std::min (owner.getHeight(), std::max (dialog.getHeight(), kMinimumDialogHeight));
    dialog.centreAroundComponent (&owner, width, height);
    // Runs after centreAroundComponent, so the buttons are placed in the dialog's final size.
    DialogLookAndFeel::placeButtons (dialog);

    // The last argument, false, stops the window from deleting itself on dismissal; openDialogs
    // owns it, and deleteDialog removes it.
    dialog.enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [self = juce::WeakReference<PresetDialogFlows> (this), &dialog,
                                 onResult = std::move (onResult)] (int result)
                                {
                                    // Gone with its owner, which deletes its dialogs first.
                                    if (self == nullptr)
                                        return;
                                    // Without a processor the result is dropped, but the dialog is
                                    // still deleted.
                                    if (self->processor != nullptr)
                                        onResult (result, dialog);
                                    // This destroys the dialog from inside its own callback, so
                                    // the dialog must not be touched after this line.
                                    self->deleteDialog (dialog);
                                }),
                            false);
}

void PresetDialogFlows::deleteDialog (juce::AlertWindow& dialog)
{
    // Matching is by address; a dialog that is not in the list leaves it unchanged.
    openDialogs.erase (std::remove_if (openDialogs.begin(), openDialogs.end(),
                                       [&dialog] (const auto& open) { return open.get() == &dialog; }),
                       openDialogs.end());
}

void PresetDialogFlows::showConfirmation (const juce::String& title, const juce::String& message,
                                          const juce::String& confirm, std::function<void()> onConfirm)
{
    auto& dialog = createDialog (title, message, juce::MessageBoxIconType::WarningIcon);
    addConfirmButtons (dialog, confirm);
    openDialog (dialog,
                [onConfirm = std::move (onConfirm)] (int result, juce::AlertWindow&)
                {
                    if (result == 1)
                        onConfirm();
                });
}

void PresetDialogFlows::showSuccessMessage (const juce::String& message)
{
    auto& box = createDialog ("Success", message, juce::MessageBoxIconType::NoIcon);
    box.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    openDialog (box, [] (int, juce::AlertWindow&) {});
    // There is one closer for all success messages. A newer message takes over the box and
    // restarts the timer, so only the newest one closes itself.
    successMessageCloser.closeLater (box, messageBoxLifetimeMs);
}

void PresetDialogFlows::MessageCloser::closeLater (juce::AlertWindow& boxToClose, int delayMs)
{
    box = &boxToClose;
    startTimer (delayMs);
}

void PresetDialogFlows::MessageCloser::timerCallback()
{
    // The timer is one-shot. The SafePointer is null if the user already closed the box with OK;
    // otherwise exitModalState runs openDialog's callback, which deletes the box.
    stopTimer();
    if (box != nullptr)
        box->exitModalState (0);
}

void PresetDialogFlows::showFailureMessage (const juce::String& title, const juce::String& message)
{
    auto& box = createDialog (title, message, juce::MessageBoxIconType::WarningIcon);
    box.addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    openDialog (box, [] (int, juce::AlertWindow&) {});
}

void PresetDialogFlows::showSave()
{
    // With no processor yet, the proposal falls back to "MyPreset".
    const auto proposal =
        processor != nullptr ? PresetNames::proposeSaveName (*processor) : juce::String ("MyPreset");
    auto& dialog = createDialog ("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
    dialog.addTextEditor (kNameField, proposal, kNameLabel);
    addConfirmButtons (dialog, "Save");
    openDialog (dialog,
                [this] (int result, juce::AlertWindow& self)
                {
                    const auto name = typedName (self);
                    // Cancel or an empty name ends the flow with no further dialog.
                    if (result != 1 || name.isEmpty())
                        return;

                    // The processor is used unchecked here, because openDialog runs this callback
                    // only while the processor is set.
                    const auto existing = processor->findUserPresetFile (name);
                    // With no existing file the preset is saved directly. Otherwise the question
                    // names the found file through UserPresetFile::nameOf rather than the typed
                    // text, and only a confirmed overwrite saves.
                    if (existing.isEmpty())
                        savePreset (name);
                    else
                        showConfirmation ("Overwrite Preset?",
                                          overwriteQuestion (UserPresetFile::nameOf (existing)), "Overwrite",
                                          [this, name] { savePreset (name); });
                });
}

void PresetDialogFlows::savePreset (const juce::String& name)
{
    if (! processor->saveUserPreset (name))
    {
        showFailureMessage ("Preset Not Saved", "The preset " + quoted (name) + " could not be saved.");
        return;
    }
    // presetChanged runs before the success message opens.
    presetChanged();
    showSuccessMessage ("Preset " + quoted (name) + " has been saved.");
}

void PresetDialogFlows::showRename (const juce::String& fileName, const juce::String& name)
{
    auto& dialog = createDialog ("Rename Preset", "Enter a new name:", juce::MessageBoxIconType::NoIcon);
    dialog.addTextEditor (kNameField, name, kNameLabel);
    addConfirmButtons (dialog, "Rename");
    openDialog (dialog,
                [this, fileName, name] (int result, juce::AlertWindow& self)
                {
                    const auto newName = typedName (self);
                    // The comparison is case-sensitive, so renaming "Bass" to "bass" goes ahead
                    // while an unchanged name does nothing.
                    if (result != 1 || newName.isEmpty() || newName == name)
                        return;

                    const auto existing = processor->findUserPresetFile (newName);
                    // Finding the preset's own file under the new name needs no overwrite
                    // question, so replaceExisting stays false.
                    if (existing.isEmpty() || existing == fileName)
                        renamePreset (fileName, name, newName, false);
                    else
                        showConfirmation ("Overwrite Preset?",
                                          overwriteQuestion (UserPresetFile::nameOf (existing)), "Overwrite",
                                          [this, fileName, name, newName]
                                          { renamePreset (fileName, name, newName, true); });
                });
}

void PresetDialogFlows::renamePreset (const juce::String& fileName, const juce::String& oldName,
                                      const juce::String& newName, bool replaceExisting)
{
    if (! processor->renameUserPreset (fileName, newName, replaceExisting))
    {
        showFailureMessage ("Preset Not Renamed", "The preset " + quoted (oldName) +
                                                      " could not be renamed to " + quoted (newName) + ".");
        return;
    }
    presetChanged();
    showSuccessMessage ("Preset " + quoted (oldName) + " was renamed to " + quoted (newName) + ".");
}

void PresetDialogFlows::showDelete (const juce::String& fileName, const juce::String& name)
{
    auto& dialog = createDialog ("Delete Preset?", "Are you sure you want to delete " + quoted (name) + "?",
                                 juce::MessageBoxIconType::WarningIcon);
    addConfirmButtons (dialog, "Delete");
    openDialog (dialog,
                [this, fileName, name] (int result, juce::AlertWindow&)
                {
                    if (result != 1)
                        return;
                    // A failed delete shows a failure message and skips presetChanged.
                    if (! processor->deleteUserPreset (fileName))
                    {
                        showFailureMessage ("Preset Not Deleted",
                                            "The preset " + quoted (name) + " could not be deleted.");
                        return;
                    }
                    presetChanged();
                    showSuccessMessage ("Preset " + quoted (name) + " has been deleted.");
                });
}

void PresetDialogFlows::showLoadFailure (const juce::String& name)
{
    showFailureMessage ("Preset Not Loaded", "The preset " + quoted (name) + " could not be loaded.");
}
