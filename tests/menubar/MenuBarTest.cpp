/*
 * Tests the menu bar and its menus without a window: the preset menu's item ids and ticks, the
 * preset button's text, undo and redo state, the display-size settings, the drawing of buttons and
 * background, and a menu bar deleted while a message it posted is pending. NamesOnly feeds the
 * preset menu any list of names with no files behind it. The MenuBarWithProcessor fixture instead
 * joins a bar to a real processor whose presets and settings live in a temporary folder. Drawing
 * tests paint components into images and measure the red channel of their pixels.
 */
#include "menubar/MenuBar.h"
#include "processor/OrvaneAudioProcessor.h"
#include "product/ParameterTable.h"
#include "support/MessageLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace
{
// Preset names without files or a processor behind them, for menus of any size.
class NamesOnly : public PresettableProcessor
{
public:
    // The lists and current-preset state that the overrides below return unchanged; tests set them
    // directly.
    juce::StringArray factory;
    std::vector<UserPresetFile> user;
    juce::String current, currentFile;
    bool currentIsUser = false;

    // Each user preset gets the file name name + ".xml"; the second preset menu test gives one a
    // non-empty problem and expects a disabled item reading "Broken (damaged)".
    void addUser (const juce::String& name, const juce::String& problem = {})
    {
        user.push_back ({ name + ".xml", name, problem });
    }

    juce::StringArray getFactoryPresetNames() const override { return factory; }
    std::vector<UserPresetFile> getUserPresets() const override { return user; }
    juce::String findUserPresetFile (const juce::String&) const override { return {}; }
    // Every load, save, delete and rename reports failure and undo and redo do nothing, so a menu
    // built on this sees only names and the current-preset state.
    bool loadFactoryPreset (const juce::String&) override { return false; }
    bool saveUserPreset (const juce::String&) override { return false; }
    bool loadUserPreset (const juce::String&) override { return false; }
    bool deleteUserPreset (const juce::String&) override { return false; }
    bool renameUserPreset (const juce::String&, const juce::String&, bool) override { return false; }
    juce::String getCurrentPresetName() const override { return current; }
    juce::String getPresetDisplayName() const override { return current; }
    bool isCurrentPresetUser() const override { return currentIsUser; }
    juce::String getCurrentUserPresetFile() const override { return currentFile; }
    bool canUndo() const override { return false; }
    bool canRedo() const override { return false; }
    void undo() override {}
    void redo() override {}
};

// One flattened menu entry: parent is empty at the top level and holds the sub-menu's text for an
// item inside a sub-menu.
struct MenuItem
{
    int id;
    juce::String text, parent;
    bool ticked, enabled;
};

// Flattens a menu one level deep: top-level items are kept if they have an id or a sub-menu, so
// separators and headers with id 0 drop out, and each sub-menu's items follow their parent. Those
// children are always recorded unticked and enabled, since only their id, text and parent are
// checked.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID != 0 || item.subMenu != nullptr)
            items.push_back ({ item.itemID, item.text, {}, item.isTicked, item.isEnabled });
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                items.push_back ({ sub.getItem().itemID, sub.getItem().text, item.text, false, true });
    }
    return items;
}

// Returns the first direct child of that name, or null if there is none or that child is not an
// IconButton.
IconButton* buttonOf (MenuBar& bar, const juce::String& name)
{
    for (auto* child : bar.getChildren())
        if (child->getName() == name)
            return dynamic_cast<IconButton*> (child);
    return nullptr;
}

juce::Image render (juce::Component& component)
{
    // A transparent ARGB image the size of the component, so pixels the component leaves unpainted
    // keep zero in every channel.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// The brightest red over black: the arrows' light strokes, whatever their shadows under them.
int brightestOverBlack (juce::Component& component)
{
    // An opaque RGB image filled black, so a translucent stroke leaves less red than an opaque one
    // and the maximum red over all pixels measures the brightest stroke.
    juce::Image image (juce::Image::RGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    // With false the component's own alpha level is applied while painting.
    component.paintEntireComponent (g, false);
    int brightest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            brightest = std::max (brightest, static_cast<int> (image.getPixelAt (x, y).getRed()));
    return brightest;
}

class MenuBarWithProcessor : public ::testing::Test
{
protected:
    // The processor's user data and the settings menu's stored settings are both pointed at the
    // temporary folder before the bar is given the processor.
    void SetUp() override
    {
        processor.getUserDataStore().setApplicationDataFolder (appData.get());
        bar.getSettingsMenu().getUserSettings().setApplicationDataFolder (appData.get());
        bar.setProductInfo (orvaneProductInfo());
        bar.setPresettableProcessor (&processor);
        // 1258 × 67 is the bar size of the first layout case.
        bar.setBounds (0, 0, 1258, 67);
    }

    void editMix (float value)
    {
        // setValueNotifyingHost takes a 0..1 value, so convertTo0to1 maps the plain mix value
        // first; the begin/end pair wraps the change as one undoable edit.
        processor.beginUndoableEdit ("Edit");
        auto* mix = processor.getParameterTree().getParameter (idOf (Param::mix));
        mix->setValueNotifyingHost (mix->convertTo0to1 (value));
        processor.endUndoableEdit();
    }

    TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    // Declared after the processor, so the bar is destroyed first and never outlives the processor
    // it was given.
    MenuBar bar;
};
} // namespace

TEST (PresetMenu, EveryPresetAndActionHasItsOwnId)
{
    NamesOnly names;
    names.factory = { "Deep Space", "Glass" };
    // 3500 user presets named with numbers padded to four digits; "User 3499" is created last.
    for (int i = 0; i < 3500; ++i)
        names.addUser ("User " + juce::String (i).paddedLeft ('0', 4));
    names.current = "Glass";

    const PresetMenu menu (names);
    MenuBarLookAndFeel lookAndFeel;
    auto items = itemsOf (menu.createPopupMenu (lookAndFeel));
    // The sub-menu items themselves carry no id of their own.
    items.erase (std::remove_if (items.begin(), items.end(), [] (const auto& item) { return item.id == 0; }),
                 items.end());
    // Two factory items plus three action items per user preset: 2 + 3 × 3500 = 10502 ids, each of
    // which find must map back to the factory name or to the name of the user preset's sub-menu.
    ASSERT_EQ (items.size(), 2u + 3u * 3500u);

    std::set<int> ids;
    for (const auto& item : items)
    {
        ASSERT_TRUE (ids.insert (item.id).second) << "id " << item.id << " is used twice";
        const auto entry = menu.find (item.id);
        ASSERT_TRUE (entry.has_value());
        EXPECT_EQ (entry->name, item.parent.isEmpty() ? item.text : item.parent);
    }

    // Factory items come first with consecutive ids from 1000; the last id is the delete action of
    // the last user preset, and neither 0 nor the id one past the last finds an entry.
    EXPECT_EQ (items[0].id, 1000);
    EXPECT_EQ (items[1].id, 1001);
    EXPECT_FALSE (items[0].ticked);
    EXPECT_TRUE (items[1].ticked) << "the current factory preset is ticked";
    const auto last = menu.find (items.back().id);
    EXPECT_EQ (last->action, PresetMenu::Action::deleteUser);
    EXPECT_EQ (last->name, "User 3499");
    EXPECT_FALSE (menu.find (0).has_value());
    EXPECT_FALSE (menu.find (items.back().id + 1).has_value());
}

// The current preset is ticked by its kind and, for a user preset, by its file.
TEST (PresetMenu, TicksTheCurrentPresetOnlyAndShowsUnloadableFilesDisabled)
{
    NamesOnly names;
    names.factory = { "Deep Space" };
    names.addUser ("Deep Space");
    names.addUser ("Broken", "damaged");
    names.current = "Deep Space";
    names.currentIsUser = true;
    names.currentFile = "Deep Space.xml";
    MenuBarLookAndFeel lookAndFeel;
    const PresetMenu menu (names);
    const auto items = itemsOf (menu.createPopupMenu (lookAndFeel));
    std::map<juce::String, MenuItem> top;
    // Items with ids from firstItemId on get a " (factory)" key, so the factory "Deep Space" and
    // the user sub-menu "Deep Space" land under different keys.
    for (const auto& item : items)
        if (item.parent.isEmpty())
            top[item.text + (item.id >= PresetMenu::firstItemId ? " (factory)" : "")] = item;

    EXPECT_FALSE (top["Deep Space (factory)"].ticked) << "a factory preset of the same name";
    EXPECT_TRUE (top["Deep Space"].ticked) << "the current user preset's sub-menu";
    ASSERT_EQ (top.count ("Broken (damaged)"), 1u);
    EXPECT_FALSE (top["Broken (damaged)"].enabled);
    // The loop walks ids upward from firstItemId and stops at the first id find has no entry for,
    // so it covers the contiguous run of actions.
    for (int id = PresetMenu::firstItemId; const auto entry = menu.find (id); ++id)
        EXPECT_NE (entry->name, "Broken") << "a file that cannot be loaded offers no action";

    // With no user presets the menu holds only the factory items and no separator.
    names.user.clear();
    names.currentIsUser = false;
    const auto factoryOnly = PresetMenu (names).createPopupMenu (lookAndFeel);
    int separators = 0;
    for (juce::PopupMenu::MenuItemIterator it (factoryOnly); it.next();)
        separators += it.getItem().isSeparator ? 1 : 0;
    EXPECT_EQ (separators, 0) << "without user presets there is no second section";
}

TEST_F (MenuBarWithProcessor, PresetButtonShowsTheNameAndTheModifiedMark)
{
    struct Case
    {
        const char* name;
        bool modified;
        const char* expected;
    };
    // An empty name shows as "Presets", a modified preset gets " *" after its name, surrounding
    // spaces are trimmed, and every text ends in the same two spaces and suffix.
    const Case cases[] = {
        { "", false, "Presets  \xe2\x96\xbe" },
        { "Preset", false, "Preset  \xe2\x96\xbe" },
        { "Deep Space", false, "Deep Space  \xe2\x96\xbe" },
        { "Deep Space", true, "Deep Space *  \xe2\x96\xbe" },
        { "  Padded  ", false, "Padded  \xe2\x96\xbe" },
    };
    auto* preset = buttonOf (bar, "Preset");
    ASSERT_NE (preset, nullptr);
    for (const auto& c : cases)
    {
        processor.setCurrentPreset (c.name, false, c.modified);
        bar.refreshPresetButton();
        EXPECT_EQ (preset->getText(), juce::String::fromUTF8 (c.expected)) << c.name;
    }
}

TEST_F (MenuBarWithProcessor, UndoAndRedoFollowTheProcessor)
{
    auto* undo = buttonOf (bar, "Undo");
    auto* redo = buttonOf (bar, "Redo");
    auto* preset = buttonOf (bar, "Preset");
    ASSERT_TRUE (undo != nullptr && redo != nullptr && preset != nullptr);
    EXPECT_FALSE (undo->isEnabled());
    EXPECT_FALSE (redo->isEnabled());

    editMix (40.0f);
    ASSERT_TRUE (processor.canUndo());
    // The button states are awaited through the message loop rather than checked at once; an edit
    // with no preset loaded shows as "Presets *".
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return undo->isEnabled(); })) << "the timer catches up";
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return preset->getText().startsWith ("Presets *"); }));

    // The click undoes the edit through the processor, after which only Redo is enabled; clicking
    // Redo swaps the two back.
    undo->triggerClick();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return redo->isEnabled() && ! undo->isEnabled(); }));
    EXPECT_TRUE (processor.canRedo());

    redo->triggerClick();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return undo->isEnabled() && ! redo->isEnabled(); }));
}

TEST_F (MenuBarWithProcessor, FactoryItemsLoadByPosition)
{
    const auto factory = processor.getFactoryPresetNames();
    ASSERT_GE (factory.size(), 2);
    const PresetMenu menu (processor);

    // Ids from firstItemId index the factory list by position: firstItemId + 1 loads factory[1],
    // whatever its name.
    bar.handlePresetMenuResult (PresetMenu::firstItemId + 1, menu);
    EXPECT_EQ (processor.getCurrentPresetName(), factory[1]);
    ASSERT_NE (buttonOf (bar, "Preset"), nullptr);
    EXPECT_EQ (buttonOf (bar, "Preset")->getText(), factory[1] + juce::String::fromUTF8 ("  \xe2\x96\xbe"));

    // Ids below firstItemId, the id one past the last factory item while the temporary folder
    // holds no user presets, and the other listed id all leave the loaded preset unchanged.
    for (const auto ignored : { 0, 999, PresetMenu::firstItemId + factory.size(), 910001 })
        bar.handlePresetMenuResult (ignored, menu);
    EXPECT_EQ (processor.getCurrentPresetName(), factory[1]);
}

TEST (SettingsMenu, DisplaySizesAndMakeDefault)
{
    TemporaryFolder appData;
    SettingsMenu menu;
    menu.getUserSettings().setApplicationDataFolder (appData.get());
    menu.setProductInfo (orvaneProductInfo());
    std::vector<GuiScalePreset> picked;
    menu.onGuiScalePresetChanged = [&picked] (GuiScalePreset preset) { picked.push_back (preset); };
    int shownAgain = 0;
    menu.showAgain = [&shownAgain] { ++shownAgain; };
    auto& settings = menu.getUserSettings();

    // Display-size items count from firstDisplaySizeItemId: + 4 picks 150 % and + 1 picks 75 %;
    // while Make Default is off a pick changes the current size but not the stored default.
    menu.handleResult (SettingsMenu::firstDisplaySizeItemId + 4);
    EXPECT_EQ (menu.currentScalePreset, GuiScalePreset::percent150);
    EXPECT_EQ (settings.getDefaultGuiScalePreset(), GuiScalePreset::percent100) << "Make Default is off";

    // Make Default toggles auto-save; switching it on stores the current size as the default and
    // also re-shows the menu, which happens only once the message loop settles.
    menu.handleResult (SettingsMenu::makeDefaultItemId);
    EXPECT_TRUE (settings.getGuiScaleAutoSaveEnabled());
    EXPECT_EQ (settings.getDefaultGuiScalePreset(), GuiScalePreset::percent150);
    MessageLoop::settle();
    EXPECT_EQ (shownAgain, 1) << "shown again with its new tick";

    // While auto-save is on, each size picked becomes the stored default at once.
    menu.handleResult (SettingsMenu::firstDisplaySizeItemId + 1);
    EXPECT_EQ (settings.getDefaultGuiScalePreset(), GuiScalePreset::percent75);

    menu.handleResult (SettingsMenu::makeDefaultItemId);
    EXPECT_FALSE (settings.getGuiScaleAutoSaveEnabled());
    EXPECT_EQ (settings.getDefaultGuiScalePreset(), GuiScalePreset::percent75)
        << "switching off keeps the default";

    // These ids call no callback and change nothing, so picked holds only the two sizes chosen
    // above.
    for (const auto ignored : { 0, 920000, 920006, 920008 })
        menu.handleResult (ignored);
    EXPECT_EQ (picked,
               (std::vector<GuiScalePreset> { GuiScalePreset::percent150, GuiScalePreset::percent75 }));
    EXPECT_EQ (menu.currentScalePreset, GuiScalePreset::percent75);

    // A fresh menu bar opens with the stored default ticked.
    MenuBar another;
    another.getSettingsMenu().getUserSettings().setApplicationDataFolder (appData.get());
    another.setProductInfo (orvaneProductInfo());
    // Pointing a second bar's settings at the same folder shows that the default was stored there,
    // not only held in the first menu.
    EXPECT_EQ (another.getSettingsMenu().currentScalePreset, GuiScalePreset::percent75);
}

TEST_F (MenuBarWithProcessor, SettingsButtonAppearsOnceDisplaySizesCanBeApplied)
{
    auto* settingsButton = buttonOf (bar, "Settings");
    ASSERT_NE (settingsButton, nullptr);
    // The Settings button stays hidden until a callback for applying display sizes is set.
    EXPECT_FALSE (settingsButton->isVisible());
    EXPECT_TRUE (settingsButton->hasIcon()) << "the gear drawing parses";
    bar.setOnGuiScalePresetChanged ([] (GuiScalePreset) {});
    EXPECT_TRUE (settingsButton->isVisible());
}

TEST (MenuBarDrawing, DisabledButtonsAreDrawnAtAThirdOfTheirOpacity)
{
    MenuBar bar;
    bar.setBounds (0, 0, 1258, 67);
    auto* undo = buttonOf (bar, "Undo");
    ASSERT_NE (undo, nullptr);
    ASSERT_FALSE (undo->isEnabled());
    // Red over black is 0xdc (220) when enabled and about 0.35 of that when disabled, roughly 77.
    const auto disabled = brightestOverBlack (*undo);
    undo->setEnabled (true);
    const auto enabled = brightestOverBlack (*undo);
    EXPECT_EQ (enabled, 0xdc) << "the arrow's colour";
    EXPECT_NEAR (static_cast<float> (disabled) / static_cast<float> (enabled), 0.35f, 0.02f);
}

TEST (MenuBarDrawing, BuiltInIconsDrawTheirShapes)
{
    // Each icon is drawn on a fresh 53 × 53 button over black with the hover background off, so
    // only the icon's strokes light pixels; lit means red above 100.
    const auto renderIcon = [] (IconButton::BuiltInIcon kind)
    {
        IconButton button ("Icon");
        button.setBounds (0, 0, 53, 53);
        button.builtInIcon = kind;
        button.drawsHoverBackground = false;
        juce::Image image (juce::Image::RGB, 53, 53, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        button.paintEntireComponent (g, false);
        return image;
    };
    const auto litPixels = [] (const juce::Image& image)
    {
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getRed() > 100 ? 1 : 0;
        return lit;
    };

    EXPECT_EQ (litPixels (renderIcon (IconButton::BuiltInIcon::none)), 0);
    EXPECT_GT (litPixels (renderIcon (IconButton::BuiltInIcon::gear)), 100);

    // Redo is Undo mirrored.
    const auto undo = renderIcon (IconButton::BuiltInIcon::undoArrow);
    const auto redo = renderIcon (IconButton::BuiltInIcon::redoArrow);
    EXPECT_GT (litPixels (undo), 50);
    // Counts pixels whose red differs by more than 60 from the pixel at the mirrored position 52 -
    // x in the other image.
    const auto mirrorMismatches = [] (const juce::Image& a, const juce::Image& b)
    {
        int mismatches = 0;
        for (int y = 0; y < 53; ++y)
            for (int x = 0; x < 53; ++x)
                mismatches +=
                    std::abs (a.getPixelAt (x, y).getRed() - b.getPixelAt (52 - x, y).getRed()) > 60 ? 1 : 0;
        return mismatches;
    };
    EXPECT_LT (mirrorMismatches (undo, redo), 20);
    // Comparing undo with its own mirror shows the shape is not symmetric, so the small mismatch
    // against redo comes from a true mirroring.
    EXPECT_GT (mirrorMismatches (undo, undo), 100) << "the arrow is not its own mirror image";
}

TEST (MenuBarDrawing, ALongPresetNameStartsInsideItsButton)
{
    // The preset button of the smallest editor.
    IconButton button ("Preset");
    button.setBounds (0, 0, 134, 18);
    // The text area starts at 0.5 + 0.1 × 133 = 13.8; a label wider than the area must start there
    // instead of being centred past the left edge.
    const auto textAreaX = 0.5f + 0.1f * 133.0f;

    for (const auto* text :
         { "A very long preset name that cannot fit  \xe2\x96\xbe", "Glass  \xe2\x96\xbe" })
    {
        button.setText (juce::String::fromUTF8 (text));
        const auto image = render (button);
        int leftmostLabelPixel = image.getWidth();
        // Only pixels at least two away from every edge are scanned, and red above 120 counts as
        // label ink.
        for (int y = 2; y < image.getHeight() - 2; ++y)
            for (int x = 2; x < image.getWidth() - 2; ++x)
                if (image.getPixelAt (x, y).getRed() > 120)
                    leftmostLabelPixel = std::min (leftmostLabelPixel, x);
        EXPECT_LT (leftmostLabelPixel, image.getWidth()) << text << ": the label is drawn";
        EXPECT_GE (static_cast<float> (leftmostLabelPixel), std::floor (textAreaX)) << text;
    }
    // textStart centres text that fits: for a width of 40 it gives 13.8 + 0.4 × 133 − 20 = 47, the
    // button's centre at 67 minus half the text, while 400 wide is held at 13.8.
    EXPECT_FLOAT_EQ (IconButton::textStart (133.0f, 400.0f), textAreaX);
    EXPECT_FLOAT_EQ (IconButton::textStart (133.0f, 40.0f), textAreaX + 0.4f * 133.0f - 20.0f);
}

TEST (MenuBarDrawing, TheBarIsFilledWithItsBackground)
{
    MenuBar bar;
    bar.setBounds (0, 0, 1258, 67);
    const auto image = render (bar);
    // Three spread-out points must all show the opaque background colour 0xff0a0b0c.
    for (const auto point :
         { juce::Point<int> (1, 1), juce::Point<int> (300, 30), juce::Point<int> (1000, 60) })
        EXPECT_EQ (image.getPixelAt (point.x, point.y).getARGB(), 0xff0a0b0cu) << point.toString();
}

TEST (MenuBarLifetime, AMenuBarDestroyedBeforeItsPostedMessagesDoesNothing)
{
    TemporaryFolder appData;
    auto bar = std::make_unique<MenuBar>();
    bar->getSettingsMenu().getUserSettings().setApplicationDataFolder (appData.get());
    bar->setProductInfo (orvaneProductInfo());
    bar->setOnGuiScalePresetChanged ([] (GuiScalePreset) {});
    // Posts the re-opening of the Settings menu, which must find the menu bar gone.
    bar->getSettingsMenu().handleResult (SettingsMenu::makeDefaultItemId);
    bar.reset();
    MessageLoop::settle();
    // No component left on the desktop means the posted message found the bar gone and opened no
    // menu.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}
