/*
 * Builds the plug-in window from the menu bar and the main panel, and decides its size.
 * applyWindowSize reads the display's work area, sets limits and aspect ratio from EditorSizing,
 * then restores the size kept in the processor or picks and keeps the default for the current
 * scale preset. resized lays out both children and records the user's drags in the processor,
 * except while applyWindowSize runs. A display size picked in the menu and a new host scale both
 * end in applyWindowSize, first clearing the kept size when the default should be recomputed.
 */
#include "editor/OrvaneAudioProcessorEditor.h"

OrvaneAudioProcessorEditor::OrvaneAudioProcessorEditor (OrvaneAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , audioProcessor (processorToEdit)
    , mainPanel (processorToEdit)
{
    setResizable (true, true);
    menuBar.setPresettableProcessor (&audioProcessor);
    menuBar.setProductInfo (productInfo);
    menuBar.showSettingsButton();
    // The menu bar's default preset seeds both the editor's preset and the menu's tick before the
    // first applyWindowSize uses it.
    scalePreset = menuBar.getDefaultGuiScalePreset();
    menuBar.getSettingsMenu().currentScalePreset = scalePreset;
    menuBar.setOnGuiScalePresetChanged ([this] (GuiScalePreset preset) { displaySizeChanged (preset); });
    addGridLockSwitch();
    addAndMakeVisible (mainPanel);
    addAndMakeVisible (menuBar);
    applyWindowSize();
}

OrvaneAudioProcessorEditor::~OrvaneAudioProcessorEditor() = default;

void OrvaneAudioProcessorEditor::addGridLockSwitch()
{
    // The grid lock is the host session's setting: switched as a host edit, with no undo step.
    auto* gridLock = audioProcessor.getParameterTree().getParameter (idOf (Param::gridLock));
    menuBar.getSettingsMenu().addSwitch (
        { "Lock to Host Grid", [gridLock] { return gridLock->getValue() >= 0.5f; },
          [gridLock]
          {
              gridLock->beginChangeGesture();
              // A value of 0.5 or more counts as on, and the switch sets the other end, 0 or 1.
              gridLock->setValueNotifyingHost (gridLock->getValue() >= 0.5f ? 0.0f : 1.0f);
              gridLock->endChangeGesture();
          } });
}

juce::Rectangle<int> OrvaneAudioProcessorEditor::findWorkArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Before the host has put the editor on screen its bounds are empty, and the lookup by rectangle
    // would pick an arbitrary display.
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : nullptr;
    // Falls back to the primary display; with none known, the union of every display's user area
    // is used.
    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    juce::Rectangle<int> area;
    if (display != nullptr)
        area = display->userArea;
    else
        for (const auto& each : displays.displays)
            area = area.getUnion (each.userArea);

    // A host's HiDPI scale reaches the editor as a transform; sizes are compared in the editor's units.
    const auto scale = juce::Component::getApproximateScaleFactorForComponent (this);
    // For example, a 1920 x 1080 work area under a host scale of 2 becomes 960 x 540.
    return scale > 0.0f ? (area.toFloat() / scale).toNearestInt() : area;
}

void OrvaneAudioProcessorEditor::applyWindowSize()
{
    // Cleared again on every return, so the setSize calls below are not recorded as user drags by
    // resized.
    const juce::ScopedValueSetter<bool> applying (applyingSize, true);
    const auto workArea = findWorkArea();
    const auto limits = EditorSizing::limitsFor (workArea, productInfo);

    setResizable (true, true);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (static_cast<double> (std::max (productInfo.aspectRatio, 0.1f)));

    if (audioProcessor.isSavedWindowSizeSet())
    {
        const auto size = EditorSizing::restoredSize (audioProcessor.getSavedWindowWidth(),
                                                      audioProcessor.getSavedWindowHeight(), limits);
        // The tick, and what "Make Default" stores, follow the size in use, not the stored default.
        scalePreset = EditorSizing::presetNearest (workArea, productInfo, size.width);
        menuBar.getSettingsMenu().currentScalePreset = scalePreset;
        // An empty size marks the current size as restored, so setScaleFactor does not treat it as
        // a default to recompute.
        chosenDefaultSize = {};
        setSize (size.width, size.height);
        return;
    }

    const auto size = EditorSizing::defaultSize (workArea, productInfo, scalePreset);
    chosenDefaultSize = size;
    // Storing the chosen default makes later openings restore it instead of recomputing it.
    audioProcessor.setSavedWindowSize (static_cast<float> (size.width), static_cast<float> (size.height));
    setSize (size.width, size.height);
}

void OrvaneAudioProcessorEditor::resized()
{
    const auto barHeight = EditorSizing::menuBarHeight (getHeight(), productInfo);
    menuBar.setBounds (0, 0, getWidth(), barHeight);
    mainPanel.setBounds (0, barHeight, getWidth(), getHeight() - barHeight);

    // Only sizes that EditorSizing accepts are kept, and only when no size is being applied.
    if (! applyingSize && EditorSizing::isRecordable (getWidth(), getHeight(), productInfo))
        audioProcessor.setSavedWindowSize (static_cast<float> (getWidth()), static_cast<float> (getHeight()));
}

void OrvaneAudioProcessorEditor::displaySizeChanged (GuiScalePreset preset)
{
    scalePreset = preset;
    menuBar.getSettingsMenu().currentScalePreset = preset;
    // Clearing the kept size makes applyWindowSize pick the new preset's default instead of
    // restoring the old size.
    audioProcessor.clearSavedWindowSize();
    applyWindowSize();
    // Runs the layout again with applyingSize cleared, also when setSize left the size unchanged
    // and so laid nothing out.
    resized();
    repaint();
}

void OrvaneAudioProcessorEditor::setScaleFactor (float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor (newScale);
    // The base class still gets every call; only a real change of scale resizes the window.
    if (juce::approximatelyEqual (newScale, hostScale))
        return;
    hostScale = newScale;

    // An unchanged default means the user has not dragged the window, so the default is recomputed
    // for the new work area; otherwise the kept size is only clamped to the new limits.
    const auto showsDefaultSize = EditorSizing::Size { getWidth(), getHeight() } == chosenDefaultSize;
    followHostScale (showsDefaultSize);
    // The VST3 wrapper puts the previous size back right after a change of scale; follow it once more.
    juce::MessageManager::callAsync (
        [safeThis = juce::Component::SafePointer<OrvaneAudioProcessorEditor> (this), showsDefaultSize]
        {
            if (safeThis != nullptr)
                safeThis->followHostScale (showsDefaultSize);
        });
}

void OrvaneAudioProcessorEditor::followHostScale (bool recomputeDefaultSize)
{
    if (recomputeDefaultSize)
        audioProcessor.clearSavedWindowSize();
    applyWindowSize();
}
