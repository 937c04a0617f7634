#pragma once

#include "menubar/DialogLookAndFeel.h"
#include "presets/PresettableProcessor.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

// The preset dialogs and what they do: Save, Rename and Delete with their overwrite questions, and the
// messages that tell how each went. The dialogs open over the editor the anchor sits in (or the anchor's
// top-level component), sized to it, and belong to this object: destroying it closes them, and a
// dialog's result is acted on only while this object and its processor are there. Message thread only.
class PresetDialogFlows
{
public:
    // onPresetChanged runs after a preset was saved, renamed, deleted or loaded.
    PresetDialogFlows (juce::Component& anchorComponent, std::function<void()> onPresetChanged);

    void setProcessor (PresettableProcessor* processorToUse) noexcept { processor = processorToUse; }

    void showSave();
    // A user preset is addressed by its file; name is what the menu showed.
    void showRename (const juce::String& fileName, const juce::String& name);
    void showDelete (const juce::String& fileName, const juce::String& name);
    void showLoadFailure (const juce::String& name);

    // Success messages close themselves after this long.
    static constexpr int messageBoxLifetimeMs = 3000;

private:
    using DialogResult = std::function<void (int result, juce::AlertWindow& dialog)>;

    // The editor the anchor sits in, or its top-level component.
    juce::Component& dialogOwner();
    juce::AlertWindow& createDialog (const juce::String& title, const juce::String& message,
                                     juce::MessageBoxIconType icon);
    // Sizes the dialog to the editor, centres it there and shows it; onResult runs unless this object or
    // its processor is gone, and the dialog is deleted afterwards in every case.
    void openDialog (juce::AlertWindow& dialog, DialogResult onResult);
    void deleteDialog (juce::AlertWindow& dialog);
    void showConfirmation (const juce::String& title, const juce::String& message,
                           const juce::String& confirm, std::function<void()> onConfirm);
    void showSuccessMessage (const juce::String& message);
    void showFailureMessage (const juce::String& title, const juce::String& message);

    void savePreset (const juce::String& name);
    void renamePreset (const juce::String& fileName, const juce::String& oldName, const juce::String& newName,
                       bool replaceExisting);

    juce::Component& anchor;
    std::function<void()> presetChanged;
    PresettableProcessor* processor = nullptr;
    DialogLookAndFeel dialogLookAndFeel;

    // Declared after the look-and-feel so that they are torn down first.
    std::vector<std::unique_ptr<juce::AlertWindow>> openDialogs;

    // Closes the success message after its lifetime. A member rather than a free-standing delayed
    // call, so that nothing outlives the dialogs' owner when the editor closes first.
    struct MessageCloser : private juce::Timer
    {
        void closeLater (juce::AlertWindow& box, int delayMs);

    private:
        void timerCallback() override;
        juce::Component::SafePointer<juce::AlertWindow> box;
    };
    MessageCloser successMessageCloser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetDialogFlows)
    JUCE_DECLARE_NON_COPYABLE (PresetDialogFlows)
};
