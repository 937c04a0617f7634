#pragma once

#include "editor/EditorSizing.h"
#include "editor/KeyboardFocusReturn.h"
#include "editor/OrvaneGUI.h"
#include "menubar/MenuBar.h"
#include "processor/OrvaneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's window: the menu bar across the top and the main panel below it, which cover it whole,
// so that it paints nothing of its own. It sizes itself to the display it opens on, keeps a fixed
// aspect ratio within resize limits, applies the display sizes picked in the menu bar, and keeps the
// size the user dragged to in the processor, so that it outlives the editor and travels with the
// host's state.
class OrvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit);
    ~OrvaneAudioProcessorEditor() override;

    void resized() override;

    // Sets the resize limits and the aspect ratio for the current display, then the size: the one the
    // processor kept, clamped, or else the default size of the current display size, which is then kept.
    void applyWindowSize();

    // A host's HiDPI scale shrinks the work area in the editor's units: the limits follow it, and so
    // does a default size the editor chose itself, so that it matches picking the same display size.
    void setScaleFactor (float newScale) override;

private:
    // The usable area of the display the editor is on (the primary one while it is not on screen yet),
    // in the editor's own units when the host scales it; empty when no display is known.
    juce::Rectangle<int> findWorkArea() const;
    void displaySizeChanged (GuiScalePreset preset);
    // "Lock to Host Grid" in the Settings menu, switching the gridLock parameter.
    void addGridLockSwitch();
    void followHostScale (bool recomputeDefaultSize);

    OrvaneAudioProcessor& audioProcessor;
    ProductInfo productInfo = orvaneProductInfo();
    OrvaneGUI mainPanel;
    MenuBar menuBar;
    GuiScalePreset scalePreset = GuiScalePreset::percent100;
    // Set while applyWindowSize runs, so that the resulting layout does not count as a user's resize.
    bool applyingSize = false;
    // The default size applyWindowSize last chose; empty when it restored a kept size instead.
    EditorSizing::Size chosenDefaultSize;
    float hostScale = 1.0f;
    KeyboardFocusReturn keyboardFocusReturn { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvaneAudioProcessorEditor)
};
