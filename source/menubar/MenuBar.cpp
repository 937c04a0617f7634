/*
 * Builds the top strip and keeps it in step with the processor. The constructor styles and wires
 * the buttons. After that, a 125 ms timer polls the processor for the preset name and for whether
 * undo and redo are available. Clicks open the preset and settings popup menus asynchronously.
 * Each result callback holds a SafePointer, so a menu that closes after the strip is gone does
 * nothing. menuIsOpen records whether a menu may still be showing when the strip is destroyed.
 * resized lays out the buttons from computeMenuBarLayout and scales the popup look-and-feel to the
 * bar height.
 */
#include "menubar/MenuBar.h"

#include "menubar/GearIcon.h"
#include "menubar/PresetNames.h"

namespace
{
constexpr int kRefreshIntervalMs = 125;
constexpr auto kNoPresetText = "Presets";
constexpr auto kMenuArrow = "  \xe2\x96\xbe"; // two spaces and U+25BE

// Returns null when the embedded SVG fails to parse. The constructor then falls back to the
// built-in gear drawing.
std::unique_ptr<juce::Drawable> parseGearIcon()
{
    if (const auto svg = juce::parseXML (kGearIconSvg))
        return juce::Drawable::createFromSVG (*svg);
    return nullptr;
}
} // namespace

MenuBar::MenuBar()
{
    setName ("MenuBar");
    presetButton.setText (juce::String (kNoPresetText) + juce::String::fromUTF8 (kMenuArrow));
    saveButton.setText ("Save");

    undoButton.builtInIcon = IconButton::BuiltInIcon::undoArrow;
    redoButton.builtInIcon = IconButton::BuiltInIcon::redoArrow;
    // The arrows light their own plate on hover.
    undoButton.drawsHoverBackground = false;
    redoButton.drawsHoverBackground = false;
    undoButton.setTitle ("Undo");
    redoButton.setTitle ("Redo");
    settingsButton.setTitle ("Settings");

    if (auto gear = parseGearIcon())
        settingsButton.setIcon (std::move (gear));
    else
        settingsButton.builtInIcon = IconButton::BuiltInIcon::gear;

    for (auto* button : { &undoButton, &redoButton, &presetButton, &saveButton })
        addAndMakeVisible (button);
    // Settings starts hidden. updateSettingsButtonVisibility shows it once it is requested or a
    // display-size callback is installed.
    addChildComponent (settingsButton);

    // Undo and Redo do nothing until a processor is set.
    undoButton.onClick = [this]
    {
        if (processor != nullptr)
            processor->undo();
    };
    redoButton.onClick = [this]
    {
        if (processor != nullptr)
            processor->redo();
    };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { presetDialogs.showSave(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };
    // The settings menu can ask the strip to open it again through showAgain.
    settingsMenu.showAgain = [this] { showSettingsMenu(); };

    // Sets the initial state before the first tick. Both arrows start disabled because processor
    // is still null.
    refreshUndoRedo();
    startTimer (kRefreshIntervalMs);
}

MenuBar::~MenuBar()
{
    // Stopping first means no further ticks run while the strip is being destroyed.
    stopTimer();
    // Menus and dialogs are windows of their own; none may outlive the look-and-feels they draw with.
    if (menuIsOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

void MenuBar::setPresettableProcessor (PresettableProcessor* processorToUse)
{
    processor = processorToUse;
    presetDialogs.setProcessor (processorToUse);
    refreshPresetButton();
    refreshUndoRedo();
}

void MenuBar::setProductInfo (const ProductInfo& info)
{
    settingsMenu.setProductInfo (info);
    updateSettingsButtonVisibility();
}

void MenuBar::showSettingsButton()
{
    settingsButtonRequested = true;
    updateSettingsButtonVisibility();
    // Lays out and paints again so the newly visible button gets bounds and is drawn.
    resized();
    repaint();
}

MenuBar::GuiScalePreset MenuBar::getDefaultGuiScalePreset()
{
    return settingsMenu.getDefaultGuiScalePreset();
}

void MenuBar::setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback)
{
    settingsMenu.onGuiScalePresetChanged = std::move (callback);
    updateSettingsButtonVisibility();
}

void MenuBar::updateSettingsButtonVisibility()
{
    settingsButton.setVisible (settingsButtonRequested || settingsMenu.onGuiScalePresetChanged != nullptr);
}

void MenuBar::timerCallback()
{
    refreshPresetButton();
    refreshUndoRedo();
}

void MenuBar::refreshPresetButton()
{
    // No processor, or an empty or blank name, shows "Presets". The arrow glyph is always
    // appended.
    auto text =
        processor != nullptr ? processor->getPresetDisplayName().trim() : juce::String (kNoPresetText);
    if (text.isEmpty())
        text = kNoPresetText;

    const auto buttonText = text + juce::String::fromUTF8 (kMenuArrow);
    // Setting the text only when it changes avoids a repaint on every 125 ms tick.
    if (buttonText != presetButton.getText())
        presetButton.setText (buttonText);
}

void MenuBar::refreshUndoRedo()
{
    undoButton.setEnabled (processor != nullptr && processor->canUndo());
    redoButton.setEnabled (processor != nullptr && processor->canRedo());
}

void MenuBar::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void MenuBar::resized()
{
    const auto layout = computeMenuBarLayout (getWidth(), getHeight());
    // Menus opened later use metrics that follow the current bar height.
    applyMenuMetrics();

    undoButton.setBounds (layout.undo);
    redoButton.setBounds (layout.redo);
    presetButton.setBounds (layout.preset);
    saveButton.setBounds (layout.save);
    settingsButton.setBounds (layout.settings);

    // Icon sizes are set here because they depend on the layout. The buttons read them only when
    // painting, hence the repaint below.
    for (auto* arrow : { &undoButton, &redoButton })
    {
        arrow->hasCustomIconSize = true;
        arrow->iconWidth = arrow->iconHeight = layout.arrowIconSize;
    }
    settingsButton.hasCustomIconSize = true;
    settingsButton.iconWidth = settingsButton.iconHeight = layout.gearIconSize;

    for (auto* button : { &undoButton, &redoButton, &presetButton, &saveButton, &settingsButton })
        button->repaint();
}

void MenuBar::applyMenuMetrics()
{
    const auto metrics = computeMenuMetrics (getHeight());
    menuLookAndFeel.popupFontHeight = metrics.popupFontHeight;
    menuLookAndFeel.sectionHeaderFontHeight = metrics.sectionHeaderFontHeight;
    menuLookAndFeel.standardItemHeight = metrics.standardItemHeight;
}

void MenuBar::showPresetMenu()
{
    if (processor == nullptr)
        return;

    applyMenuMetrics();
    const auto metrics = computeMenuMetrics (getHeight());
    // The menu is held in a shared_ptr captured by the callback, so its id-to-entry table is still
    // there when the result arrives.
    auto menu = std::make_shared<PresetMenu> (*processor);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetButton)
                             .withMinimumWidth (metrics.presetMenuMinimumWidth)
                             .withStandardItemHeight (metrics.standardItemHeight);

    menuIsOpen = true;
    menu->createPopupMenu (menuLookAndFeel)
        .showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<MenuBar> (this), menu] (int resultId)
                        {
                            // The strip may be gone by the time the menu closes, and the
                            // SafePointer is null then.
                            if (safeThis == nullptr)
                                return;
                            safeThis->menuIsOpen = false;
                            safeThis->handlePresetMenuResult (resultId, *menu);
                        });
}

void MenuBar::handlePresetMenuResult (int resultId, const PresetMenu& menu)
{
    const auto entry = menu.find (resultId);
    // A dismissed menu, or an id the menu does not know, finds no entry, and nothing happens.
    if (processor == nullptr || ! entry.has_value())
        return;

    switch (entry->action)
    {
        case PresetMenu::Action::loadFactory:
            processor->loadFactoryPreset (entry->name);
            refreshPresetButton();
            break;
        case PresetMenu::Action::loadUser:
            // A failed user load leaves the button unchanged and reports the failure in a dialog.
            if (processor->loadUserPreset (entry->fileName))
                refreshPresetButton();
            else
                presetDialogs.showLoadFailure (entry->name);
            break;
        case PresetMenu::Action::renameUser:
            // Rename and delete go through dialogs, which refresh the button through the callback
            // given to presetDialogs.
            presetDialogs.showRename (entry->fileName, entry->name);
            break;
        case PresetMenu::Action::deleteUser:
            presetDialogs.showDelete (entry->fileName, entry->name);
            break;
    }
}

void MenuBar::showSettingsMenu()
{
    // Without a display-size callback there is nothing to choose, so no menu opens.
    if (settingsMenu.onGuiScalePresetChanged == nullptr)
        return;

    applyMenuMetrics();
    const auto metrics = computeMenuMetrics (getHeight());
    auto minimumWidth = metrics.settingsMenuMinimumWidth;
    // Widens the menu to fit its widest switch label, as measured by the look-and-feel.
    for (const auto& label : settingsMenu.switchLabels())
        minimumWidth = std::max (minimumWidth, menuLookAndFeel.switchItemWidth (label));
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&settingsButton)
                             .withMinimumWidth (minimumWidth)
                             .withStandardItemHeight (metrics.standardItemHeight);
    menuIsOpen = true;
    settingsMenu.create (menuLookAndFeel)
        .showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<MenuBar> (this)] (int resultId)
                        {
                            if (safeThis == nullptr)
                                return;
                            safeThis->menuIsOpen = false;
                            safeThis->settingsMenu.handleResult (resultId);
                        });
}
