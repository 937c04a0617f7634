// The editor in real windows (run under xvfb-run): its size on the display, resizing, reopening,
// closing with a menu open, and the screenshots the test run leaves under the build folder.

#include "editor/OrvaneAudioProcessorEditor.h"
#include "menubar/DialogDriver.h"
#include "product/ParameterTable.h"
#include "support/Screenshot.h"
#include "support/TemporaryFolder.h"
#include "support/UserPresetSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace EditorSizing
{
// Google Test finds this PrintTo through the argument's namespace and uses it in failure messages,
// so a size reads as "900 x 536" rather than as raw bytes.
static void PrintTo (const Size& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}
} // namespace EditorSizing

namespace
{
// Computed once, when the test binary starts, and passed to every EditorSizing function and to the
// settings file options, so the tests and the editor size from the same product data.
const ProductInfo kInfo = orvaneProductInfo();

// Only direct children of the editor are searched, and the first MenuBar found wins. The result is
// nullptr when there is none, which open() turns into a failed assertion.
MenuBar* menuBarOf (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* bar = dynamic_cast<MenuBar*> (child))
            return bar;
    return nullptr;
}

// Matches the component name exactly and looks one level deep only. The menu bar's "Preset" and
// "Undo" buttons must therefore be its direct children.
juce::Component* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

// The predicate checks only the name, not visibility. This makes it the stricter wait after a menu
// is dismissed: a hidden menu window still counts until it is gone.
int countMenuWindows()
{
    return DialogDriver::countWindowsOf ([] (juce::Component& window) { return window.getName() == "menu"; });
}

// Walks the desktop's top-level windows in index order and returns the first visible one named
// "menu", or nullptr. Callers poll it inside MessageLoop::runUntil, because a popup appears only
// after the message loop has run.
juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* window = desktop.getComponent (index); window->getName() == "menu" && window->isVisible())
            return window;
    return nullptr;
}

// The editor as a host shows it: created by the processor and put into a window on the desktop.
class EditorWindow : public ::testing::Test
{
protected:
    // Called by Google Test before each test body, so every user preset and data file a test
    // writes lands in its own temporary folder.
    void SetUp() override { processor.getUserDataStore().setApplicationDataFolder (appData.get()); }

    // Tests that fail an assertion early still get their window and editor destroyed here. Tests
    // that already called close() reach it with empty pointers, and resetting those does nothing.
    void TearDown() override { close(); }

    // As the VST3 wrapper does, the host's scale is handed to the editor before it is shown.
    void open (float hostScale = 1.0f)
    {
        // A processor that returned some other editor type would give nullptr here and fail the
        // next check.
        editor.reset (dynamic_cast<OrvaneAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr) << "the processor creates the Orvane editor";
        bar = menuBarOf (*editor);
        ASSERT_NE (bar, nullptr);
        editor->setScaleFactor (hostScale);
        // Passing 0 asks for no title-bar buttons, and the final true puts the window straight
        // onto the desktop.
        window = std::make_unique<juce::DocumentWindow> ("Orvane", juce::Colours::black, 0, true);
        window->setUsingNativeTitleBar (true);
        // The window only borrows the editor; the fixture's unique_ptr owns it. Passing true sizes
        // the window to the editor's current size.
        window->setContentNonOwned (editor.get(), true);
        window->setVisible (true);
        // Size checks in the tests read the laid-out, shown editor only after this wait succeeds.
        ASSERT_TRUE (MessageLoop::runUntil ([this] { return editor->isShowing(); }));
    }

    void close()
    {
        // The window goes first because it still points at the editor it borrowed. Deleting the
        // editor first would leave it holding a dangling content component.
        window.reset();
        editor.reset();
        // The bar lived inside the editor just destroyed.
        bar = nullptr;
        // Lets pending messages run, so the next open() starts with no leftover callbacks from
        // this editor.
        MessageLoop::settle();
    }

    juce::Rectangle<int> primaryWorkArea() const
    {
        // userArea is the display area left for application windows, which is what the default
        // size and the limits are computed from.
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    EditorSizing::Size savedSize() const
    {
        // The processor keeps its size as a non-integer value, so it is rounded before being
        // compared with the editor's integer size.
        return { juce::roundToInt (processor.getSavedWindowWidth()),
                 juce::roundToInt (processor.getSavedWindowHeight()) };
    }

    // Read in the editor's own units, not in the scaled pixels the display shows under a host
    // scale.
    EditorSizing::Size editorSize() const { return { editor->getWidth(), editor->getHeight() }; }

    // What the host does when the user drags the corner: the editor's constrainer has the last word.
    void drag (int width, int height)
    {
        // The flags stretch only the bottom and right edges, as a corner drag does. The top-left
        // stays put and the constrainer adjusts the requested size to its limits and ratio.
        editor->getConstrainer()->setBoundsForComponent (
            editor.get(), editor->getBounds().withSize (width, height), false, false, true, true);
    }

    // Declared before the processor, so it is created first and deleted last, outliving every file
    // the processor writes.
    TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    // Declared before the editor. TearDown still resets it first, so the borrowing window never
    // outlives the editor.
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    // Points into the editor; it is not owned and is valid only between open() and close().
    MenuBar* bar = nullptr;
};
} // namespace

TEST_F (EditorWindow, OpensAtTheDefaultSizeAndResizesWithinItsLimitsAtItsRatio)
{
    open();
    const auto expected =
        EditorSizing::defaultSize (primaryWorkArea(), kInfo, bar->getSettingsMenu().currentScalePreset);
    EXPECT_EQ (editorSize(), expected);
    EXPECT_EQ (savedSize(), expected) << "the default size is kept at once";
    EXPECT_TRUE (processor.isSavedWindowSizeSet());
    EXPECT_EQ (bar->getHeight(), EditorSizing::menuBarHeight (editor->getHeight(), kInfo));
    EXPECT_EQ (bar->getWidth(), editor->getWidth());

    const auto limits = EditorSizing::limitsFor (primaryWorkArea(), kInfo);
    // The three requests are too wide, too small, and at the wrong ratio, so each one forces the
    // constrainer to change the size.
    for (const auto request : { EditorSizing::Size { 5000, 1000 }, EditorSizing::Size { 100, 100 },
                                EditorSizing::Size { 900, 900 } })
    {
        drag (request.width, request.height);
        SCOPED_TRACE (juce::String (request.width) + " x " + juce::String (request.height));
        EXPECT_GE (editor->getWidth(), limits.minWidth);
        EXPECT_LE (editor->getWidth(), limits.maxWidth);
        EXPECT_GE (editor->getHeight(), limits.minHeight);
        EXPECT_LE (editor->getHeight(), limits.maxHeight);
        // For example, 900 x 536 gives 1.679, inside 1.68 ± 0.01.
        EXPECT_NEAR (static_cast<double> (editor->getWidth()) / editor->getHeight(), 1.68, 0.01);
        EXPECT_EQ (savedSize(), editorSize()) << "a dragged size is kept";
        EXPECT_EQ (bar->getHeight(), EditorSizing::menuBarHeight (editor->getHeight(), kInfo));
    }
}

TEST_F (EditorWindow, KeepsOnlySizesFromTheMinimumUp)
{
    open();
    // setSize bypasses the constrainer, unlike drag(), so a size below the limits can be set
    // directly.
    editor->setSize (900, 536);
    // A width of 559 is laid out but not saved, while the 560 x 333 below is; the saved size stays
    // at the last size it accepted.
    editor->setSize (559, 400);
    EXPECT_EQ (bar->getWidth(), 559) << "laid out";
    EXPECT_EQ (savedSize(), (EditorSizing::Size { 900, 536 })) << "but not kept";
    editor->setSize (560, 333);
    EXPECT_EQ (savedSize(), (EditorSizing::Size { 560, 333 }));
}

TEST_F (EditorWindow, PickingTheTickedDisplaySizeAgainRecomputesIt)
{
    open();
    const auto defaultSize = editorSize();
    editor->setSize (900, 536);
    ASSERT_EQ (savedSize(), (EditorSizing::Size { 900, 536 }));

    // Display size items are numbered from firstDisplaySizeItemId by preset index. Adding the
    // current preset's index picks the ticked item, and that resets the manual 900 x 536.
    bar->getSettingsMenu().handleResult (SettingsMenu::firstDisplaySizeItemId +
                                         GuiScale::toIndex (bar->getSettingsMenu().currentScalePreset));
    EXPECT_EQ (editorSize(), defaultSize);
    EXPECT_EQ (savedSize(), defaultSize);

    // Index 0 is the first display size item, which this test shows to be the 50 % preset.
    bar->getSettingsMenu().handleResult (SettingsMenu::firstDisplaySizeItemId);
    EXPECT_EQ (editorSize(), EditorSizing::defaultSize (primaryWorkArea(), kInfo, GuiScalePreset::percent50));
    EXPECT_EQ (bar->getSettingsMenu().currentScalePreset, GuiScalePreset::percent50);
}

// "Lock to Host Grid" in the Settings menu shows and switches the processor's grid lock, as a host
// edit: no undo step, no modified mark.
TEST_F (EditorWindow, SettingsMenuSwitchesTheGridLock)
{
    open();
    auto& settingsMenu = bar->getSettingsMenu();
    processor.setCurrentPreset ("Mine", true, false);
    // Builds the menu afresh with a throwaway look-and-feel and finds the item by its text. An
    // empty optional means the item is missing, so the first assertion tells a missing item apart
    // from an unticked one.
    const auto gridLockTicked = [&]
    {
        juce::LookAndFeel_V4 lookAndFeel;
        const auto menu = settingsMenu.create (lookAndFeel);
        for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
            if (item.getItem().text == "Lock to Host Grid")
                return std::optional<bool> (item.getItem().isTicked);
        return std::optional<bool>();
    };

    ASSERT_EQ (gridLockTicked(), std::optional<bool> (false));
    // The first switch item is the grid lock: its first pick sets the raw parameter to 1, and the
    // second sets it back to 0.
    settingsMenu.handleResult (SettingsMenu::firstSwitchItemId);
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue (idOf (Param::gridLock))->load(), 1.0f);
    EXPECT_EQ (gridLockTicked(), std::optional<bool> (true));
    settingsMenu.handleResult (SettingsMenu::firstSwitchItemId);
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue (idOf (Param::gridLock))->load(), 0.0f);
    // No undo step and an unchanged name, without the " *" the reopening test sees after an
    // undoable edit, show the switch acted as a host edit.
    EXPECT_FALSE (processor.canUndo());
    EXPECT_EQ (processor.getPresetDisplayName(), "Mine");
}

// A host's HiDPI scale reaches the editor either before it is shown or later, while it is shown, when
// the VST3 wrapper sets the scale and then puts back the editor's previous size in the editor's units.
// Either way the size it opens at is the one picking the same display size gives, and it fits the
// display once scaled.
TEST_F (EditorWindow, OpensAtTheSizeOfItsDisplaySizeAlsoUnderAHostScale)
{
    const auto workArea = primaryWorkArea();
    for (const auto scale : { 1.0f, 1.25f, 1.5f })
    {
        // Three scales and two timings give six opens.
        for (const auto scaleArrivesLater : { false, true })
        {
            SCOPED_TRACE (juce::String ("host scale ") + juce::String (scale) +
                          (scaleArrivesLater ? ", set while shown" : ", set before showing"));
            // Without clearing, each open would reuse the size kept by the previous iteration
            // instead of computing the default.
            processor.clearSavedWindowSize();
            open (scaleArrivesLater ? 1.0f : scale);
            if (scaleArrivesLater)
            {
                const auto previous = editor->getLocalBounds();
                editor->setScaleFactor (scale);
                editor->setBounds (previous);
            }
            MessageLoop::settle();
            const auto opened = editorSize();

            bar->getSettingsMenu().handleResult (
                SettingsMenu::firstDisplaySizeItemId +
                GuiScale::toIndex (bar->getSettingsMenu().currentScalePreset));
            MessageLoop::settle();
            EXPECT_EQ (opened, editorSize());
            EXPECT_EQ (savedSize(), editorSize()) << "the size kept is the one shown";
            // For example, at a host scale of 1.5 an editor 600 high needs a work area at least
            // 900 high.
            EXPECT_LE (juce::roundToInt (static_cast<float> (opened.height) * scale), workArea.getHeight());
            EXPECT_LE (juce::roundToInt (static_cast<float> (opened.width) * scale), workArea.getWidth());
            close();
        }
    }
}

TEST_F (EditorWindow, ADraggedSizeStaysUnderAHostScale)
{
    open();
    // The constrainer may adjust 700 x 417, so the size actually kept is read back rather than
    // assumed.
    drag (700, 417);
    const auto dragged = editorSize();
    ASSERT_EQ (savedSize(), dragged);
    editor->setScaleFactor (1.5f);
    // Re-applying the same bounds after the scale change, as the wrapper does, must leave both the
    // size in editor units and the saved size as they were.
    editor->setBounds (editor->getBounds());
    MessageLoop::settle();
    EXPECT_EQ (editorSize(), dragged);
    EXPECT_EQ (savedSize(), editorSize());
}

TEST_F (EditorWindow, ReopeningKeepsTheSizeThePresetNameAndTheUndoHistory)
{
    open();
    editor->setSize (900, 536);
    processor.loadFactoryPreset (processor.getFactoryPresetNames()[0]);
    processor.beginUndoableEdit ("Edit");
    auto* mix = processor.getParameterTree().getParameter (idOf (Param::mix));
    mix->setValueNotifyingHost (0.3f);
    processor.endUndoableEdit();
    // Only the editor and its window go; the processor is a fixture member and keeps its state for
    // the reopen.
    close();

    open();
    EXPECT_EQ (editorSize(), (EditorSizing::Size { 900, 536 }));
    const auto* presetButton = dynamic_cast<IconButton*> (findChild (*bar, "Preset"));
    const auto* undoButton = findChild (*bar, "Undo");
    ASSERT_TRUE (presetButton != nullptr && undoButton != nullptr);
    // The " *" after the factory preset's name marks the undoable mix edit as a change to the
    // preset.
    EXPECT_EQ (presetButton->getText(),
               processor.getFactoryPresetNames()[0] + juce::String::fromUTF8 (" *  \xe2\x96\xbe"));
    EXPECT_TRUE (undoButton->isEnabled());
}

namespace
{
// Points the home folder, and with it the settings file every editor reads, at a folder of the
// test's own for as long as it lives.
class ScopedHome
{
public:
    // previous is filled while HOME still holds the old value, and setenv then replaces it for the
    // whole process.
    ScopedHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
    }
    // Restores HOME before the members are destroyed, so HOME never points at the temporary folder
    // after it is deleted.
    ~ScopedHome() { setenv ("HOME", previous.toRawUTF8(), 1); }
    // Copying is deleted so that only one object restores HOME.
    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

    juce::File settingsFile() const
    {
        // The path is built on each call rather than stored.
        return UserDataFolder::settingsFileOptions (kInfo, UserDataFolder::applicationDataFolder())
            .getDefaultFile();
    }

private:
    TemporaryFolder home;
    juce::String previous;
};
} // namespace

// A settings file that is not one never keeps the editor from opening: it opens with the defaults.
TEST_F (EditorWindow, OpensWithTheDefaultsWhateverTheSettingsFileHolds)
{
    const ScopedHome home;
    // Copies the UTF-8 bytes without a terminating null, so the file holds exactly the text given.
    const auto text = [] (const juce::String& t)
    { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); };
    const char binary[] = { '\x00', '\xff', '\xfe', '<', '\x80', '\xc3', '(' };
    const std::pair<const char*, juce::MemoryBlock> contents[] = {
        { "processing instruction", text ("<PROPERTIES><?x?>y</PROPERTIES>") },
        { "deep nesting", text ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 300000)) },
        { "truncated", text ("<PROPERTIES><VALUE name=\"defaultGuiScalePreset\" val=\"5") },
        { "binary", juce::MemoryBlock (binary, sizeof (binary)) },
        { "empty", juce::MemoryBlock() },
    };
    for (const auto& [what, bytes] : contents)
    {
        SCOPED_TRACE (what);
        // The parent folder is created on each pass; writing the file would fail without it.
        ASSERT_TRUE (home.settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (writeExactly (home.settingsFile(), bytes));
        // Clearing the saved size makes open() fall back to the default, which is what the next
        // check compares against.
        processor.clearSavedWindowSize();
        open();
        EXPECT_EQ (bar->getSettingsMenu().currentScalePreset, GuiScalePreset::percent100);
        EXPECT_EQ (editorSize(),
                   EditorSizing::defaultSize (primaryWorkArea(), kInfo, GuiScalePreset::percent100));
        close();
        // Each case starts without a settings file, so no content carries over to the next one.
        home.settingsFile().deleteFile();
    }

    // A folder where the file belongs is one more way the settings cannot be read.
    ASSERT_TRUE (home.settingsFile().createDirectory()) << "a folder in the file's place";
    processor.clearSavedWindowSize();
    open();
    EXPECT_EQ (bar->getSettingsMenu().currentScalePreset, GuiScalePreset::percent100);
}

// The tick shows the size in use, and "Make Default" stores that size.
TEST_F (EditorWindow, ReopenedAtHalfSizeTicksHalfSize)
{
    const ScopedHome home;
    open();
    // The first display size item is 50 %; after the reopen, both the size and the tick must come
    // back from what was kept.
    bar->getSettingsMenu().handleResult (SettingsMenu::firstDisplaySizeItemId);
    const auto halfSize = editorSize();
    close();

    open();
    EXPECT_EQ (editorSize(), halfSize);
    EXPECT_EQ (bar->getSettingsMenu().currentScalePreset, GuiScalePreset::percent50);
    // "Make Default" writes into the settings under the temporary HOME, so the user's own settings
    // are not touched.
    bar->getSettingsMenu().handleResult (SettingsMenu::makeDefaultItemId);
    EXPECT_EQ (bar->getSettingsMenu().getUserSettings().getDefaultGuiScalePreset(),
               GuiScalePreset::percent50);
}

TEST_F (EditorWindow, ClosingWithAMenuOpenLeavesNoWindowBehind)
{
    // Counted once, before the loop, so both passes must return the desktop to the same count.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (const auto openMenu : { &MenuBar::showPresetMenu, &MenuBar::showSettingsMenu })
    {
        open();
        (bar->*openMenu)();
        ASSERT_TRUE (MessageLoop::runUntil ([] { return findMenuWindow() != nullptr; }));
        // The window and editor are reset directly, not through close(), so the check below runs
        // before any message is processed. The menu must close at once, with the editor.
        window.reset();
        editor.reset();
        EXPECT_EQ (findMenuWindow(), nullptr) << "the menu closes with the editor, not later";
        close();
        // close() settled the message loop; the wait then allows for menu windows that are hidden
        // but not yet deleted.
        EXPECT_TRUE (MessageLoop::runUntil ([] { return countMenuWindows() == 0; }));
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    }
}

TEST_F (EditorWindow, Screenshots)
{
    open();
    bar->getSettingsMenu().handleResult (SettingsMenu::firstDisplaySizeItemId + 2);
    // The preset name saved here is set again later, and the test relies on that for the save
    // dialog to ask about overwriting.
    ASSERT_TRUE (processor.saveUserPreset ("Deep Space"));
    // Changing mix after saving makes the preset button show the preset as changed when it is
    // refreshed.
    processor.getParameterTree().getParameter (idOf (Param::mix))->setValueNotifyingHost (0.4f);
    bar->refreshPresetButton();
    saveScreenshot (*editor, "editor-100.png");

    // The snapshot is rendered from the editor itself, so the pixel checks below do not depend on
    // what the display shows.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff0a0b0cu) << "menu bar";
    // Below the bar, outside the face plate, the main panel's near-black backdrop.
    const auto backdrop = image.getPixelAt (editor->getWidth() / 2, bar->getBottom() + 3);
    EXPECT_LT (backdrop.getBrightness(), 0.06f) << "the main panel's backdrop";

    // Shot as soon as it is up: without a window manager the process may lose the focus, and the
    // menu with it.
    juce::Component* menu = nullptr;
    // The smallest editor, with a name too long for its preset button.
    processor.setCurrentPreset ("A very long preset name from a crowded library", true, true);
    bar->refreshPresetButton();
    // 560 x 333 is the smallest size the editor keeps, as the minimum-size test shows.
    editor->setSize (560, 333);
    saveScreenshot (*editor, "editor-smallest.png");
    bar->getSettingsMenu().handleResult (SettingsMenu::firstDisplaySizeItemId + 2);
    processor.setCurrentPreset ("Deep Space", true, true);

    bar->showPresetMenu();
    // The lambda stores the window it finds, so the screenshot is taken of that very menu.
    ASSERT_TRUE (MessageLoop::runUntil ([&menu] { return (menu = findMenuWindow()) != nullptr; }));
    saveScreenshot (*menu, "preset-menu.png");
    juce::PopupMenu::dismissAllActiveMenus();
    // Waiting until no menu window remains keeps findMenuWindow from returning the dismissed
    // preset menu when the settings menu is opened next.
    ASSERT_TRUE (MessageLoop::runUntil ([] { return countMenuWindows() == 0; }));

    bar->showSettingsMenu();
    ASSERT_TRUE (MessageLoop::runUntil ([&menu] { return (menu = findMenuWindow()) != nullptr; }));
    saveScreenshot (*menu, "settings-menu.png");
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (MessageLoop::runUntil ([] { return countMenuWindows() == 0; }));

    bar->getPresetDialogs().showSave();
    // Each dialog is found by its title; waitForDialog returns nullptr when none appears, and the
    // assertions stop the chain there.
    auto* dialog = DialogDriver::waitForDialog ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    saveScreenshot (*dialog, "save-dialog.png");
    ASSERT_TRUE (DialogDriver::press (*dialog, "Save"));
    dialog = DialogDriver::waitForDialog ("Overwrite Preset?");
    ASSERT_NE (dialog, nullptr);
    saveScreenshot (*dialog, "overwrite-question.png");
    // Pressing "Overwrite" is expected to end in a "Success" message, which is captured last.
    ASSERT_TRUE (DialogDriver::press (*dialog, "Overwrite"));
    dialog = DialogDriver::waitForDialog ("Success");
    ASSERT_NE (dialog, nullptr);
    saveScreenshot (*dialog, "success-message.png");
}
