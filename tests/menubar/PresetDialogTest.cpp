#include "editor/OrvaneAudioProcessorEditor.h"
#include "menubar/DialogDriver.h"
#include "product/ParameterTable.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace DialogDriver;

// The preset dialogs as the user meets them: a real processor with its presets in a folder of the
// test's own, and its editor's menu bar.
class PresetDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.getUserDataStore().setApplicationDataFolder (appData.get());
        openEditor();
    }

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
        editor.reset();
        EXPECT_TRUE (waitUntilNoDialogIsLeft());
    }

    juce::File presetFile (const juce::String& fileName) const
    {
        return appData.get()
            .getChildFile ("HalvekAudio/Orvane/version_1.0.1/Presets")
            .getChildFile (fileName + ".xml");
    }

    // Saves a preset whose mix value tells it apart, and leaves no preset current.
    void savePreset (const juce::String& name, float mix)
    {
        setMix (mix);
        ASSERT_TRUE (processor.saveUserPreset (name));
        processor.setCurrentPreset ({}, false, false);
    }

    void setMix (float mix)
    {
        auto* parameter = processor.getParameterTree().getParameter (idOf (Param::mix));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (mix));
    }

    float mixOf (const juce::String& fileName) const
    {
        const auto xml = juce::parseXML (presetFile (fileName));
        if (xml == nullptr)
            return -1.0f;
        const auto* param = xml->getChildByAttribute ("id", idOf (Param::mix));
        return param != nullptr ? static_cast<float> (param->getDoubleAttribute ("value")) : -1.0f;
    }

    float currentMix()
    {
        return processor.getParameterTree().getRawParameterValue (idOf (Param::mix))->load();
    }

    int itemId (PresetMenu::Action action, const juce::String& name) const
    {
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
        bar->handlePresetMenuResult (id, PresetMenu (processor));
    }

    // Opens the Save dialog, types a name and presses Save.
    void saveAs (const juce::String& name)
    {
        bar->showSaveDialog();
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
        EXPECT_EQ (dialog->getTextEditorContents ("presetName"), oldName);
        type (*dialog, newName);
        ASSERT_TRUE (press (*dialog, "Rename"));
    }

    void expectMessage (const juce::String& title, const juce::String& text)
    {
        auto* box = waitForDialog (title);
        ASSERT_NE (box, nullptr) << title;
        EXPECT_TRUE (textOf (*box).contains (text)) << textOf (*box);
        EXPECT_TRUE (press (*box, "OK"));
    }

    void expectNoDialog()
    {
        MessageLoop::settle();
        EXPECT_EQ (findOpenDialog(), nullptr);
    }

    TemporaryFolder appData;
    OrvaneAudioProcessor processor;
    std::unique_ptr<OrvaneAudioProcessorEditor> editor;
    MenuBar* bar = nullptr;
};
} // namespace

TEST_F (PresetDialogs, SaveProposesAFreeNameAndReturnSaves)
{
    savePreset ("MyPreset", 10.0f);
    savePreset ("mypreset1", 20.0f);

    bar->showSaveDialog();
    auto* dialog = waitForDialog ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "MyPreset2");
    EXPECT_NE (findButton (*dialog, "Cancel"), nullptr);

    type (*dialog, "  Spaced Out  ");
    const juce::Component::SafePointer<juce::AlertWindow> open (dialog);
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return open == nullptr; }));
    expectMessage ("Success", "Preset \"Spaced Out\" has been saved.");
    EXPECT_TRUE (presetFile ("Spaced Out").existsAsFile());
    EXPECT_EQ (processor.getPresetDisplayName(), "Spaced Out");

    // The current user preset is proposed as it is, and saving it asks first.
    bar->showSaveDialog();
    dialog = waitForDialog ("Save Preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("presetName"), "Spaced Out");
    ASSERT_TRUE (press (*dialog, "Save"));
    dialog = waitForDialog ("Overwrite Preset?");
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (press (*dialog, "Cancel"));
    expectNoDialog();
}

TEST_F (PresetDialogs, AsksBeforeReplacingAPresetFile)
{
    struct Case
    {
        const char* existing;
        const char* typed;
    };
    // Another letter case, and a name that maps to the same file through sanitising.
    for (const auto& c : { Case { "Lead", "LEAD" }, Case { "MyPad", "My:Pad" } })
    {
        SCOPED_TRACE (c.typed);
        savePreset (c.existing, 30.0f);
        setMix (70.0f);

        saveAs (c.typed);
        auto* question = waitForDialog ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (textOf (*question).contains ("A preset named \"" + juce::String (c.typed) +
                                                  "\" already exists."));
        ASSERT_TRUE (press (*question, "Cancel"));
        expectNoDialog();
        EXPECT_FLOAT_EQ (mixOf (c.existing), 30.0f) << "cancelling keeps the file";

        saveAs (c.typed);
        question = waitForDialog ("Overwrite Preset?");
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (press (*question, "Overwrite"));
        expectMessage ("Success", "Preset \"" + juce::String (c.typed) + "\" has been saved.");
        EXPECT_EQ (processor.getCurrentPresetName(), c.typed);
    }
    EXPECT_FLOAT_EQ (mixOf ("MyPad"), 70.0f);
}

// "Lead !" is saved as "Lead .xml" and listed as "Lead ", beside an unrelated "Lead.xml".
TEST_F (PresetDialogs, AListedPresetLoadsRenamesAndDeletesItsOwnFile)
{
    savePreset ("Lead", 20.0f);
    savePreset ("Lead !", 40.0f);
    ASSERT_TRUE (processor.getUserPresetNames().contains ("Lead "));

    setMix (90.0f);
    choose (PresetMenu::Action::loadUser, "Lead ");
    EXPECT_FLOAT_EQ (currentMix(), 40.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Lead ");

    renameTo ("Lead ", "Lead Two");
    expectMessage ("Success", "Preset \"Lead \" was renamed to \"Lead Two\".");
    EXPECT_FALSE (presetFile ("Lead ").exists());
    EXPECT_FLOAT_EQ (mixOf ("Lead Two"), 40.0f);
    EXPECT_FLOAT_EQ (mixOf ("Lead"), 20.0f);

    savePreset ("Lead !", 40.0f);
    choose (PresetMenu::Action::deleteUser, "Lead ");
    auto* question = waitForDialog ("Delete Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (textOf (*question).contains ("Are you sure you want to delete \"Lead \"?"));
    ASSERT_TRUE (press (*question, "Delete"));
    expectMessage ("Success", "Preset \"Lead \" has been deleted.");
    EXPECT_FALSE (presetFile ("Lead ").exists());
    EXPECT_FLOAT_EQ (mixOf ("Lead"), 20.0f);
}

TEST_F (PresetDialogs, RenamingToAnotherLetterCaseDoesNothing)
{
    savePreset ("Lead", 20.0f);
    renameTo ("Lead", "lead");
    expectNoDialog();
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "Lead" }));
    EXPECT_FLOAT_EQ (mixOf ("Lead"), 20.0f);
}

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

    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "B", "B__backup" }));
    EXPECT_FLOAT_EQ (mixOf ("B"), 10.0f);
    EXPECT_FLOAT_EQ (mixOf ("B__backup"), 30.0f) << "the backup name in use is left alone";
}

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
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "B" }));
    EXPECT_FLOAT_EQ (mixOf ("B"), 20.0f);
}

TEST_F (PresetDialogs, ASaveTheFileSystemRefusesIsReported)
{
    const auto tooLong = juce::String::repeatedString ("x", 300);
    saveAs (tooLong);
    expectMessage ("Preset Not Saved", "could not be saved");
    EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}

TEST_F (PresetDialogs, ARenameTheFileSystemRefusesIsReported)
{
    savePreset ("A", 10.0f);
    renameTo ("A", juce::String::repeatedString ("y", 300));
    expectMessage ("Preset Not Renamed", "could not be renamed");
    EXPECT_FLOAT_EQ (mixOf ("A"), 10.0f);
}

TEST_F (PresetDialogs, TheSuccessMessageClosesItself)
{
    saveAs ("Fresh");
    auto* box = waitForDialog ("Success");
    ASSERT_NE (box, nullptr);
    const juce::Component::SafePointer<juce::AlertWindow> open (box);
    EXPECT_TRUE (
        MessageLoop::runUntil ([&] { return open == nullptr; }, MenuBar::messageBoxLifetimeMs + 20000));
}

TEST_F (PresetDialogs, MenuResultsActOnTheNamesTheMenuShowed)
{
    savePreset ("Alpha", 10.0f);
    savePreset ("Beta", 20.0f);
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
    EXPECT_FLOAT_EQ (currentMix(), 50.0f) << "a preset that has gone loads nothing";
    expectNoDialog();

    bar->handlePresetMenuResult (deleteBeta, shown);
    auto* question = waitForDialog ("Delete Preset?");
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (textOf (*question).contains ("\"Beta\""));
    ASSERT_TRUE (press (*question, "Cancel"));

    for (const auto unknown : { 0, 1, 999, 5000, 920003, -1 })
        bar->handlePresetMenuResult (unknown, shown);
    expectNoDialog();
    EXPECT_FLOAT_EQ (currentMix(), 50.0f);
}

TEST_F (PresetDialogs, ClosingTheEditorClosesAnOpenDialog)
{
    const auto openDialogs = []
    {
        return countWindowsOf ([] (juce::Component& c)
                               { return dynamic_cast<juce::AlertWindow*> (&c) != nullptr; });
    };

    bar->showSaveDialog();
    ASSERT_NE (waitForDialog ("Save Preset"), nullptr);
    editor.reset();
    EXPECT_EQ (openDialogs(), 0) << "the dialog goes with the editor, not later";

    savePreset ("Lead", 20.0f);
    openEditor();
    saveAs ("Lead");
    ASSERT_NE (waitForDialog ("Overwrite Preset?"), nullptr);
    editor.reset();
    EXPECT_EQ (openDialogs(), 0);
    MessageLoop::settle();
    EXPECT_FLOAT_EQ (mixOf ("Lead"), 20.0f) << "the question was never answered";
}
