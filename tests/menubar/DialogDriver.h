#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Finds and answers the dialogs the menu bar opens, the way a user would: through their text field
// and buttons, with the message loop running in between.
namespace DialogDriver
{
inline juce::AlertWindow* findOpenDialog()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int index = desktop.getNumComponents(); --index >= 0;)
        if (auto* dialog = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (index)))
            if (dialog->isCurrentlyModal (false))
                return dialog;
    return nullptr;
}

inline int countWindowsOf (const std::function<bool (juce::Component&)>& matches)
{
    auto& desktop = juce::Desktop::getInstance();
    int count = 0;
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* window = desktop.getComponent (index); window != nullptr && matches (*window))
            ++count;
    return count;
}

// The open dialog once it has this title; null if none appears.
inline juce::AlertWindow* waitForDialog (const juce::String& title)
{
    juce::AlertWindow* found = nullptr;
    MessageLoop::runUntil (
        [&]
        {
            found = findOpenDialog();
            return found != nullptr && found->getName() == title;
        });
    return found != nullptr && found->getName() == title ? found : nullptr;
}

// The dialog's title and message, as the framework offers them to screen readers.
inline juce::String textOf (juce::AlertWindow& dialog)
{
    for (auto* child : dialog.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label->getText();
    return {};
}

inline juce::TextButton* findButton (juce::AlertWindow& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// Clicks a button and waits until the dialog is deleted, which happens once its result has been acted
// on; false if there is no such button.
inline bool press (juce::AlertWindow& dialog, const juce::String& buttonText)
{
    auto* button = findButton (dialog, buttonText);
    if (button == nullptr)
        return false;
    const juce::Component::SafePointer<juce::AlertWindow> open (&dialog);
    button->triggerClick();
    return MessageLoop::runUntil ([&] { return open == nullptr; });
}

inline void type (juce::AlertWindow& dialog, const juce::String& text)
{
    if (auto* field = dialog.getTextEditor ("presetName"))
        field->setText (text, false);
}

// Waits for all dialogs to close and be deleted; true once none is left.
inline bool waitUntilNoDialogIsLeft()
{
    return MessageLoop::runUntil (
        []
        {
            return countWindowsOf ([] (juce::Component& c)
                                   { return dynamic_cast<juce::AlertWindow*> (&c) != nullptr; }) == 0;
        });
}
} // namespace DialogDriver
