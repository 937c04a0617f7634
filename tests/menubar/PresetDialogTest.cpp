/*
 * Drives the preset Save, Rename, Delete and Load flows the way a user meets them, through a real
 * processor and the MenuBar found inside its editor, with the processor's data folder pointed at a
 * temporary folder of the test's own. Each test opens a dialog through the menu bar, waits for the
 * window by its title, types and presses buttons with the DialogDriver helpers, and then checks
 * the files on disk and the processor's current preset. Saved presets are told apart by their mix
 * value, which the fixture reads back by parsing each preset's XML. TearDown destroys the editor
 * first and then expects no dialog to remain open.
 */
#include "editor/OrvaneAudioProcessorEditor.h"
#include "menubar/DialogDriver.h"
#include "product/ParameterTable.h"
#include "support/TemporaryFolder.h"
#include "support/UserPresetSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace DialogDriver;

// The preset dialogs as the user meets them: a real processor with its presets in a folder of the
// test's own, and its editor's menu bar.
class PresetDialogs : public ::testing::Test
{
protected:
    // The data folder is set before the editor exists, so the editor and its menus only ever see
    // this test's presets folder.
    void SetUp() override
    {
        processor.getUserDataStore().setApplicationDataFolder (appData.get());
        openEditor();
    }

    // Also used to reopen the editor after a test has destroyed it; bar is cleared first so no
    // pointer into the old editor survives, and the last MenuBar among the editor's direct
    // children is kept.
    void openEditor()
    {
        editor = std::make_unique<OrvaneAudioProcessorEditor> (processor);
        bar = nullptr;
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<MenuBar*> (child))
                bar = found;
        ASSERT_NE (bar, nullptr);
    }

    void TearDown() override
    {
        // The editor goes before the check so that any dialog it owns can close with it; the wait
        // then catches any window a test left open.
        editor.reset();
        EXPECT_TRUE (waitUntilNoDialogIsLeft());
    }

    juce::File presetFolder() const
    {
        // Follows the layout the processor's store builds under the application data folder, down
        // to the version folder; if that layout changes, every file check here reads the wrong
        // place.
        return appData.get().getChildFile ("HalvekAudio/Orvane/version_1.0.1/Presets");
    }

    juce::File presetFile (const juce::String& fileName) const
    {
        // The name is joined unchanged, so trailing spaces and non-ASCII letters stay in the file
        // name.
        return presetFolder().getChildFile (fileName + ".xml");
    }

    // Saves a preset whose mix value tells it apart, and leaves no preset current.
    void savePreset (const juce::String& name, float mix)
    {
        setMix (mix);
        ASSERT_TRUE (processor.saveUserPreset (name));
        // Clearing the current preset keeps the next Save dialog from proposing this name and from
        // treating the save as an overwrite of a loaded preset.
        processor.setCurrentPreset ({}, false, false);
    }

    void setMix (float mix)
    {
        auto* parameter = processor.getParameterTree().getParameter (idOf (Param::mix));
        // The host side of the parameter works in 0..1, so the plain mix value is first converted
        // with the parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (mix));
    }

    float mixOf (const juce::String& fileName) const
    {
        // Reads the file from disk rather than the processor, so this checks what was written; -1
        // marks a missing or unparsable file or one without a mix entry, and no test expects that
        // value.
        const auto xml = juce::parseXML (presetFile (fileName));
        if (xml == nullptr)
            return -1.0f;
        const auto* param = xml->getChildByAttribute ("id", idOf (Param::mix));
        return param != nullptr ? static_cast<float> (param->getDoubleAttribute ("value")) : -1.0f;
    }

    float currentMix()
    {
        // The raw value is in plain units, as setMix and the files use, e.g. 40 after loading a
        // preset saved with mix 40.
        return processor.getParameterTree().getRawParameterValue (idOf (Param::mix))->load();
    }

    int itemId (PresetMenu::Action action, const juce::String& name) const
    {
        // Built fresh from the folder as it is now; ids run on from firstItemId until find returns
        // nothing, and 0 is returned when no entry has this action and name.
        const PresetMenu menu (processor);
        for (int id = PresetMenu::firstItemId; const auto entry = menu.find (id); ++id)
            if (entry->action == action && entry->name == name)
                return id;
        return 0;
    }

    void choose (PresetMenu::Action action, const juce::String& name)
    {
        const auto id = itemId (action, name);
        ASSERT_NE (id, 0) << name;
        // A second menu is built for the call; it matches the one searched only if the folder did
        // not change in between.
        bar->handlePresetMenuResult (id, PresetMenu (processor));
    }

    // Opens the Save dialog, types a name and presses Save.
    void saveAs (const juce::String& name)
    {
        bar->getPresetDialogs().showSave();
        auto* dialog = waitForDialog ("Save Preset");
        ASSERT_NE (dialog, nullptr);
        type (*dialog, name);
        ASSERT_TRUE (press (*dialog, "Save"));
    }

    void renameTo (const juce::String& oldName, const juce::String& newName)
    {
        choose (PresetMenu::Action::renameUser, oldName);
        auto* dialog = waitForDialog ("Rename Preset");
        ASSERT_NE (dialog, nullptr);
        // The Rename field must start with the old name exactly, trailing spaces included.
        EXPECT_EQ (dialog->getTextEditorContents ("presetName"), oldName);
        type (*dialog, newName);
        ASSERT_TRUE (press (*dialog, "Rename"));
    }

    void expectMessage (const juce::String& title, const juce::String& text)
    {
        auto* box = waitForDialog (title);
        ASSERT_NE (box, nullptr) << title;
        EXPECT_TRUE (textOf (*box).contains (text)) << textOf (*box);
        // Closing the box with OK leaves nothing open for the next step or for TearDown.
        EXPECT_TRUE (press (*box, "OK"));
    }

    void expectNoDialog()
    {
        // Pending messages run first, so a dialog opened asynchronously is found before the check.
        MessageLoop::settle();
        EXPECT_EQ (findOpenDialog(), nullptr);
    }

    // Declared first, so it is destroyed last, after the processor and editor that use its folder.
    TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    // Held by pointer so tests can destroy and recreate the editor while the processor stays.
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    // Points into the editor; valid only while the editor lives, and reset by openEditor.
    MenuBar* bar = nullptr;
};
} // namespace

// MyPreset and mypreset1 are both taken, the second in another letter case, so the first free
// proposal is MyPreset2; the typed name is then trimmed, and Return acts as Save.
TEST_F (PresetDialogs, SaveProposesAFreeNameAndReturnSaves)
{
    savePreset ("MyPreset", 10.0f);
    savePreset ("mypreset1", 20.0f);

    bar->getPresetDialogs().showSave();
    auto* dialog = waitForDialog ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "MyPreset2");
    EXPECT_NE (findButton (*dialog, "Cancel"), nullptr);

    type (*dialog, "  Spaced Out  ");
    // The SafePointer turns null once the dialog deletes itself, which is what runUntil waits for.
    const juce::Component::SafePointer<juce::AlertWindow> open (dialog);
    // The key goes straight to the window's keyPressed, with no button involved.
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return open == nullptr; }));
    expectMessage ("Success", "Preset \"Spaced Out\" has been saved.");
    EXPECT_TRUE (presetFile ("Spaced Out").existsAsFile());
    EXPECT_EQ (processor.getPresetDisplayName(), "Spaced Out");

    // The current user preset is proposed as it is, and saving it asks first.
    bar->getPresetDialogs().showSave();
    // Saving under the current preset's name asks first; Cancel closes the question without any
    // further box.
    dialog = waitForDialog ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "Spaced Out");
    ASSERT_TRUE (press (*dialog, "Save"));
    dialog = waitForDialog ("Overwrite Preset?");
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (press (*dialog, "Cancel"));
    expectNoDialog();
}

// Overwrite replaces the file the name maps onto, whatever its letter case, and leaves exactly one.
TEST_F (PresetDialogs, AsksBeforeReplacingAPresetFile)
{
    // The name already saved, the name typed, and the only file that may remain afterwards.
    struct Case
    {
        const char* existing;
        const char* typed;
        const char* fileAfter;
    };
    // Another letter case, and a name that maps to the same file through sanitising.
    for (const auto& c : { Case { "Lead", "LEAD", "LEAD.xml" }, Case { "MyPad", "My:Pad", "MyPad.xml" } })
    {
        SCOPED_TRACE (c.typed);
        // Each case starts from an empty folder, so fileNamesIn sees only this case's files.
        presetFolder().deleteRecursively();
        savePreset (c.existing, 30.0f);
        // Mix now differs from the saved 30, so the file's value shows whether it was rewritten:
        // 30 after Cancel, 70 after Overwrite.
        setMix (70.0f);

        saveAs (c.typed);
        auto* question = waitForDialog ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (textOf (*question).contains ("A preset named \"" + juce::String (c.existing) +
                                                  "\" already exists."));
        ASSERT_TRUE (press (*question, "Cancel"));
        expectNoDialog();
        EXPECT_FLOAT_EQ (mixOf (c.existing), 30.0f) << "cancelling keeps the file";

        saveAs (c.typed);
        question = waitForDialog ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (press (*question, "Overwrite"));
        expectMessage ("Success", "Preset \"" + juce::String (c.typed) + "\" has been saved.");
        // The typed name becomes current and names the file, e.g. LEAD.xml replaces Lead.xml
        // rather than sitting beside it.
        EXPECT_EQ (processor.getCurrentPresetName(), c.typed);
        EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ c.fileAfter }));
        // Strips ".xml" to get the name presetFile expects.
        EXPECT_FLOAT_EQ (mixOf (juce::String (c.fileAfter).upToLastOccurrenceOf (".", false, false)), 70.0f);
    }
}

// A hand-copied file keeps its own name: "Pad v1.2.xml" is saved back into, after asking.
TEST_F (PresetDialogs, SavingALoadedPresetWritesTheFileItCameFrom)
{
    // Each name must survive as a file name: one with a dot inside, one with non-ASCII UTF-8
    // letters, and one with a trailing space.
    for (const auto* name : { "Pad v1.2", "Caf\xc3\xa9 Noir", "Lead " })
    {
        const auto shown = juce::String::fromUTF8 (name);
        SCOPED_TRACE (shown);
        presetFolder().deleteRecursively();
        savePreset ("Source", 30.0f);
        // Moving the file on disk gives a preset whose file name the save code did not choose.
        ASSERT_TRUE (presetFile ("Source").moveFileTo (presetFile (shown)));
        choose (PresetMenu::Action::loadUser, shown);
        setMix (60.0f);

        // The trimmed name is typed, e.g. "Lead" for "Lead ", yet the save still targets the
        // loaded file, so the question appears and no second file is made.
        saveAs (shown.trim());
        auto* question = waitForDialog ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (press (*question, "Overwrite"));
        expectMessage ("Success", "has been saved.");
        EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ shown + ".xml" }));
        EXPECT_FLOAT_EQ (mixOf (shown), 60.0f);
        // The shown name is trimmed while the file keeps its own name.
        EXPECT_EQ (processor.getPresetDisplayName(), shown.trim());
    }
}

// A hand-copied "Lead .xml" is listed as "Lead ", beside an unrelated "Lead.xml".
TEST_F (PresetDialogs, AListedPresetLoadsRenamesAndDeletesItsOwnFile)
{
    // Saves Lead with mix 40 and moves it to "Lead .xml"; the next savePreset of Lead then makes a
    // separate Lead.xml with mix 20.
    const auto copyLeadSpace = [this]
    {
        savePreset ("Lead", 40.0f);
        ASSERT_TRUE (presetFile ("Lead").moveFileTo (presetFile ("Lead ")));
    };
    copyLeadSpace();
    savePreset ("Lead", 20.0f);
    ASSERT_TRUE (listedNames (processor).contains ("Lead "));

    // Mix 90 first, so a successful load shows as 40, the value of "Lead .xml", and not 20 from
    // Lead.xml.
    setMix (90.0f);
    choose (PresetMenu::Action::loadUser, "Lead ");
    EXPECT_FLOAT_EQ (currentMix(), 40.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Lead ");

    renameTo ("Lead ", "Lead Two");
    expectMessage ("Success", "Preset \"Lead \" was renamed to \"Lead Two\".");
    EXPECT_FALSE (presetFile ("Lead ").exists());
    EXPECT_FLOAT_EQ (mixOf ("Lead Two"), 40.0f);
    // The unrelated Lead.xml is untouched by the rename.
    EXPECT_FLOAT_EQ (mixOf ("Lead"), 20.0f);

    // copyLeadSpace saves over Lead.xml before moving it away, so Lead is saved again to bring
    // back the preset with mix 20.
    copyLeadSpace();
    savePreset ("Lead", 20.0f);
    choose (PresetMenu::Action::deleteUser, "Lead ");
    auto* question = waitForDialog ("Delete Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (textOf (*question).contains ("Are you sure you want to delete \"Lead \"?"));
    ASSERT_TRUE (press (*question, "Delete"));
    expectMessage ("Success", "Preset \"Lead \" has been deleted.");
    EXPECT_FALSE (presetFile ("Lead ").exists());
    EXPECT_FLOAT_EQ (mixOf ("Lead"), 20.0f);
}

// A rename that only changes letter case must still leave lead.xml as the only file, with the same
// content.
TEST_F (PresetDialogs, RenamingToAnotherLetterCaseRenamesTheFile)
{
    savePreset ("Lead", 20.0f);
    renameTo ("Lead", "lead");
    expectMessage ("Success", "Preset \"Lead\" was renamed to \"lead\".");
    EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ "lead.xml" }));
    EXPECT_FLOAT_EQ (mixOf ("lead"), 20.0f);
}

// An existing B__backup.xml must not be used or removed while B is set aside: afterwards the
// folder holds B.xml with A's 10 and B__backup.xml with its own 30, and nothing else.
TEST_F (PresetDialogs, RenamingOverAPresetKeepsItAsideUntilTheRenameHasSucceeded)
{
    savePreset ("A", 10.0f);
    savePreset ("B", 20.0f);
    savePreset ("B__backup", 30.0f);

    renameTo ("A", "B");
    auto* question = waitForDialog ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    ASSERT_TRUE (press (*question, "Overwrite"));
    expectMessage ("Success", "Preset \"A\" was renamed to \"B\".");

    EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ "B.xml", "B__backup.xml" }));
    EXPECT_FLOAT_EQ (mixOf ("B"), 10.0f);
    EXPECT_FLOAT_EQ (mixOf ("B__backup"), 30.0f) << "the backup name in use is left alone";
}

// Deleting A while the question is open makes the rename fail after B was set aside; B must come
// back as the only file, still holding 20.
TEST_F (PresetDialogs, AFailedRenameRestoresThePresetItWouldHaveReplacedAndSaysSo)
{
    savePreset ("A", 10.0f);
    savePreset ("B", 20.0f);

    renameTo ("A", "B");
    auto* question = waitForDialog ("Overwrite Preset?");
    ASSERT_NE (question, nullptr);
    // A disappears while the question is open, so the second rename fails.
    ASSERT_TRUE (presetFile ("A").deleteFile());
    ASSERT_TRUE (press (*question, "Overwrite"));

    expectMessage ("Preset Not Renamed", "\"A\" could not be renamed to \"B\"");
    EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray ({ "B.xml" }));
    EXPECT_FLOAT_EQ (mixOf ("B"), 20.0f);
}

TEST_F (PresetDialogs, ASaveTheFileSystemRefusesIsReported)
{
    // A regular file where the preset folder belongs; permissions would not stop root.
    ASSERT_TRUE (presetFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (presetFolder().replaceWithText ("in the way"));
    saveAs ("Refused");
    expectMessage ("Preset Not Saved", "could not be saved");
    // The current name afterwards is Presets and not Refused, so the failed save did not make
    // Refused current.
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}

TEST_F (PresetDialogs, ARenameOfAFileThatHasGoneIsReported)
{
    savePreset ("A", 10.0f);
    choose (PresetMenu::Action::renameUser, "A");
    auto* dialog = waitForDialog ("Rename Preset");
    ASSERT_NE (dialog, nullptr);
    // The file goes while the Rename dialog is open, so the rename itself must fail and be
    // reported.
    ASSERT_TRUE (presetFile ("A").deleteFile());
    type (*dialog, "B");
    ASSERT_TRUE (press (*dialog, "Rename"));
    expectMessage ("Preset Not Renamed", "could not be renamed");
    EXPECT_TRUE (fileNamesIn (presetFolder()).isEmpty());
}

TEST_F (PresetDialogs, TheSuccessMessageClosesItself)
{
    saveAs ("Fresh");
    auto* box = waitForDialog ("Success");
    ASSERT_NE (box, nullptr);
    const juce::Component::SafePointer<juce::AlertWindow> open (box);
    // Waits past the box's lifetime with 20 seconds to spare; no OK is pressed, so only the box
    // closing itself can null the pointer.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return open == nullptr; },
                                        PresetDialogFlows::messageBoxLifetimeMs + 20000));
}

TEST_F (PresetDialogs, MenuResultsActOnTheNamesTheMenuShowed)
{
    savePreset ("Alpha", 10.0f);
    savePreset ("Beta", 20.0f);
    // Built before the folder changes; results are resolved against this menu, so its ids keep
    // meaning Alpha and Beta even though Aardvark now comes first.
    const PresetMenu shown (processor);

    // The folder changes while the menu is open: Alpha goes, Aardvark comes before Beta.
    ASSERT_TRUE (presetFile ("Alpha").deleteFile());
    savePreset ("Aardvark", 30.0f);

    int deleteBeta = 0, loadAlpha = 0;
    for (int id = PresetMenu::firstItemId; const auto entry = shown.find (id); ++id)
    {
        if (entry->action == PresetMenu::Action::deleteUser && entry->name == "Beta")
            deleteBeta = id;
        if (entry->action == PresetMenu::Action::loadUser && entry->name == "Alpha")
            loadAlpha = id;
    }

    setMix (50.0f);
    bar->handlePresetMenuResult (loadAlpha, shown);
    // A listed preset whose file has gone reports the failure and loads nothing.
    expectMessage ("Preset Not Loaded", "\"Alpha\" could not be loaded.");
    EXPECT_FLOAT_EQ (currentMix(), 50.0f) << "a preset that has gone loads nothing";

    bar->handlePresetMenuResult (deleteBeta, shown);
    auto* question = waitForDialog ("Delete Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (textOf (*question).contains ("\"Beta\""));
    ASSERT_TRUE (press (*question, "Cancel"));

    // None of these ids matches an entry in the menu, including 0 and a negative one; each must
    // open nothing and change nothing.
    for (const auto unknown : { 0, 1, 999, 5000, 920003, -1 })
        bar->handlePresetMenuResult (unknown, shown);
    expectNoDialog();
    EXPECT_FLOAT_EQ (currentMix(), 50.0f);
}

TEST_F (PresetDialogs, ClosingTheEditorClosesAnOpenDialog)
{
    const auto openDialogs = []
    {
        // Counts AlertWindows among all open windows.
        return countWindowsOf ([] (juce::Component& c)
                               { return dynamic_cast<juce::AlertWindow*> (&c) != nullptr; });
    };

    bar->getPresetDialogs().showSave();
    ASSERT_NE (waitForDialog ("Save Preset"), nullptr);
    editor.reset();
    // Checked at once, with no message loop run, so the dialog must close with the editor itself.
    EXPECT_EQ (openDialogs(), 0) << "the dialog goes with the editor, not later";

    // Lead exists before the editor reopens, so saving Lead raises the Overwrite question.
    savePreset ("Lead", 20.0f);
    openEditor();
    saveAs ("Lead");
    ASSERT_NE (waitForDialog ("Overwrite Preset?"), nullptr);
    editor.reset();
    EXPECT_EQ (openDialogs(), 0);
    MessageLoop::settle();
    // After settling, Lead still holds 20, so closing the editor was not taken as an answer.
    EXPECT_FLOAT_EQ (mixOf ("Lead"), 20.0f) << "the question was never answered";
}
