// The titlers' settings and presets on the registrar's real preset lists in a real registry,
// with the message loop pumped (list notifications arrive as messages), and through the
// plug-in's controls.
#include "TitlerPresets.h"

#include "VideoPluginSettingsFixture.h"

#include "maquillage/DataSourceRegistry.h"
#include "support/MessageLoop.h"
#include "video/Core.h"
#include "video/DataSourceRegistrar.h"
#include "video/ImageTitler.h"
#include "video/TextTitler.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using lumapanecore::TitlerPresets;
using video::ControlMessage;
using video::DataSourceRegistrar;
using zindo::test::runMessageLoopFor;

class PostedCore : public video::Core
{
public:
    void postMessage (const ControlMessage&) override {}
};

/** Keeps what the presets send, publish and ask; answers the dialogs from a script. */
class TestHost : public TitlerPresets::Host
{
public:
    bool hasCore() const override { return coreThere; }
    bool hasShell() const override { return true; }
    void send (const ControlMessage& message) override { sent.add (juce::String (message.getKind())); }
    void publishString (int control, const juce::String& value) override { published.add (juce::String (control) + "=" + value); }
    void publishNormal (int control, double value) override { published.add (juce::String (control) + "=" + juce::String (value)); }
    void publishInteger (int control, int value) override { published.add (juce::String (control) + "=" + juce::String (value)); }
    void publishLogic (int control, bool value) override { published.add (juce::String (control) + "=" + (value ? "true" : "false")); }

    juce::String askText (const juce::String& title, const juce::String& message, const juce::String& proposal) override
    {
        dialogs.add (title + "|" + message + "|" + proposal);
        if (answers.empty())
            return {};
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void postRemoval (bool textList, int index) override
    {
        removals.add ((textList ? "text " : "image ") + juce::String (index));
        auto* presets = lists[textList ? 1 : 0];
        juce::MessageManager::callAsync ([presets, index] { presets->removeItem (index, true); });
    }

    juce::String getLiveImagePath() override { return liveImage; }
    juce::String getLiveText() override { return liveText; }
    void enableTitler (bool text, bool enabled) override { enables.add ((text ? "text " : "image ") + juce::String (enabled ? "on" : "off")); }
    bool isTitlerEnabled (bool) override { return true; }

    bool coreThere = true;
    juce::StringArray sent, published, dialogs, removals, enables;
    std::deque<juce::String> answers;
    juce::String liveImage, liveText;
    maquillage::DataSource* lists[2] {};
};

class TitlerPresetLists : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { juce::MessageManager::getInstance(); }

    void SetUp() override
    {
        video::ImageTitler::settings() = {};
        video::TextTitler::settings() = {};
        start();
    }

    void start()
    {
        registrar = std::make_unique<DataSourceRegistrar> (core, &registry, [] { return juce::StringArray(); },
                                                           [] { return juce::StringArray ({ "Arial", "DejaVu Sans" }); });
        host.lists[0] = &image();
        host.lists[1] = &text();
        presets = std::make_unique<TitlerPresets> (host);
        presets->bind (&image(), &text(), registry.getDataSource (DataSourceRegistrar::fontFamily),
                       registry.getDataSource (DataSourceRegistrar::fontStyle));
        settle();
    }

    /** Ends this run, keeping the lists' states as the registry saves them, and starts the next. */
    void restart()
    {
        registry.storePersistentStates();
        const auto saved = registry.getSavedStates();
        presets.reset();
        registrar.reset();
        registry.getSavedStates() = saved;
        start();
    }

    void settle()
    {
        runMessageLoopFor (30);
        host.sent.clear();
        host.published.clear();
        host.dialogs.clear();
    }

    maquillage::DataSource& image() { return *registry.getDataSource (DataSourceRegistrar::titlerImage); }
    maquillage::DataSource& text() { return *registry.getDataSource (DataSourceRegistrar::titlerText); }

    juce::StringArray names (maquillage::DataSource& list)
    {
        juce::StringArray all;
        for (int i = 0; i < list.getNumItems(); ++i)
            all.add (list.getItemText (i));
        return all;
    }

    /** Adds a preset named `name` through the dialog and waits until it is selected. */
    void addPreset (bool textList, const juce::String& name)
    {
        host.answers.push_back (name);
        presets->newPreset (textList);
        runMessageLoopFor (30);
    }

    PostedCore core;
    maquillage::DataSourceRegistry registry;
    std::unique_ptr<DataSourceRegistrar> registrar;
    TestHost host;
    std::unique_ptr<TitlerPresets> presets;
};

TEST_F (TitlerPresetLists, ImageProposalsAreTheFileNameThenNumberedAndNewPresetWithoutAnImage)
{
    addPreset (false, {});
    EXPECT_EQ (host.dialogs, juce::StringArray ("New preset|Please enter new preset name|New preset"));
    EXPECT_EQ (image().getNumItems(), 3) << "a cancelled dialog adds nothing";
    EXPECT_EQ (image().getFirstSelectedIndex(), -1);

    // A preset without a picture: the next dialog still sees it, then it goes (left empty).
    addPreset (false, "New preset");
    host.dialogs.clear();
    addPreset (false, {});
    EXPECT_EQ (host.dialogs, juce::StringArray ("New preset|Please enter new preset name|New preset(1)"));
    EXPECT_EQ (host.removals, juce::StringArray ("image 3"));
    EXPECT_EQ (image().getNumItems(), 3);

    presets->setImagePath ("/pictures/clip.png");
    host.liveImage = "/pictures/clip.png";
    for (const auto* expected : { "clip.png", "clip.png(1)", "clip.png(2)" })
    {
        host.dialogs.clear();
        addPreset (false, expected);
        EXPECT_EQ (host.dialogs, juce::StringArray (juce::String ("New preset|Please enter new preset name|") + expected));
    }

    EXPECT_EQ (names (image()), juce::StringArray ({ "New Preset", "Cancel changes", "---", "clip.png", "clip.png(1)", "clip.png(2)" }));
    EXPECT_EQ (image().getFirstSelectedIndex(), 5);
    EXPECT_EQ (presets->getRememberedIndex (false), 5);
    EXPECT_EQ (image().getItemText (5, "imagePath"), "/pictures/clip.png");
    EXPECT_TRUE (image().getItemProperties (5).getBoolValue ("userEditableEntryType"));
    EXPECT_EQ (host.removals.size(), 1);
}

TEST_F (TitlerPresetLists, TwoLinesAreProposedJoinedAndATakenNameAsksAgain)
{
    host.liveText = "Hello\r\nWorld\n";
    addPreset (true, {});
    EXPECT_EQ (host.dialogs, juce::StringArray ("New preset|Please enter new preset name|HelloWorld"));

    addPreset (true, "Intro");
    host.dialogs.clear();

    // A taken name: the text list keeps the typed name in the field, the image list empties it.
    host.answers = { "Intro", "Intro", "Outro" };
    presets->newPreset (true);
    runMessageLoopFor (30);
    EXPECT_EQ (host.dialogs, juce::StringArray ({ "New preset|Please enter new preset name|HelloWorld",
                                                  "This preset already exists.|Please enter new preset name|Intro",
                                                  "This preset already exists.|Please enter new preset name|Intro" }));
    EXPECT_EQ (names (text()).joinIntoString (","), "New Preset,Cancel changes,---,Intro,Outro");

    host.liveImage = "/pictures/a.png";
    addPreset (false, "Picture");
    host.dialogs.clear();
    host.answers = { "Picture", {} };
    presets->newPreset (false);
    runMessageLoopFor (30);
    EXPECT_EQ (host.dialogs, juce::StringArray ({ "New preset|Please enter new preset name|a.png",
                                                  "This preset already exists.|Please enter new preset name|" }));
    EXPECT_EQ (image().getNumItems(), 4);
}

TEST_F (TitlerPresetLists, LeavingAnEmptyTextPresetRemovesItAndTheSelectionFollowsRemovals)
{
    host.liveText = "one";
    addPreset (true, "one");
    // With unsaved changes a new preset takes the titler's live text: none here.
    presets->setText ("typed");
    host.liveText = "";
    addPreset (true, "empty");
    ASSERT_EQ (text().getNumItems(), 5);
    EXPECT_EQ (presets->getRememberedIndex (true), 4);

    // Leaving "empty" (entry 4) for entry 3 removes it, posted.
    text().setSelected (3, true, true);
    runMessageLoopFor (60);
    EXPECT_EQ (host.removals, juce::StringArray ("text 4"));
    EXPECT_EQ (names (text()).joinIntoString (","), "New Preset,Cancel changes,---,one");

    // Without unsaved changes a new preset copies the remembered one.
    addPreset (true, "four");
    addPreset (true, "five");
    EXPECT_EQ (text().getItemText (5, "textContent"), "one");

    // Entries 3, 4 and 5 with 5 remembered: removing 5 hides the titler and selects 4.
    ASSERT_EQ (presets->getRememberedIndex (true), 5);
    host.enables.clear();
    text().removeItem (5, true);
    runMessageLoopFor (60);
    EXPECT_EQ (host.enables, juce::StringArray ("text off"));
    EXPECT_EQ (presets->getRememberedIndex (true), 4);
    EXPECT_EQ (text().getFirstSelectedIndex(), 4);
}

TEST_F (TitlerPresetLists, SettersSendAndPublishOnlyChangesAndSavingClearsTheUnsavedState)
{
    presets->setTextSize (1.0);
    EXPECT_TRUE (host.sent.isEmpty()) << "the kept value";
    EXPECT_TRUE (host.published.isEmpty());

    presets->setTextSize (0.4);
    EXPECT_EQ (host.sent, juce::StringArray (juce::String (ControlMessage::TextTitlerSize)));
    EXPECT_EQ (host.published, juce::StringArray ({ "55=0.4", "70=true" }));
    EXPECT_TRUE (presets->isUnsaved (true));
    EXPECT_FALSE (text().isAvailable (2) == false) << "entry 2 follows the unsaved state";

    host.sent.clear();
    host.published.clear();
    presets->savePreset (true);
    EXPECT_EQ (host.sent, juce::StringArray (juce::String (ControlMessage::StoreTextTitlerPreset)));
    EXPECT_EQ (host.published, juce::StringArray ("70=false"));
    EXPECT_FALSE (presets->isUnsaved (true));

    host.sent.clear();
    host.coreThere = false;
    presets->setTextSize (0.8);
    EXPECT_TRUE (host.sent.isEmpty());
    EXPECT_EQ (presets->getTextSettings().size, 0.4) << "ignored without a core";
}

TEST_F (TitlerPresetLists, LoadingAPresetPublishesItsPlacementCellAndSelectsItsFontStyle)
{
    juce::PropertySet picture;
    picture.setValue ("default", "corner");
    picture.setValue ("userEditableEntryType", true);
    picture.setValue ("imagePath", "/pictures/logo.png");
    picture.setValue ("imagePlacement", 9);
    picture.setValue ("imageSize", 0.5);
    picture.setValue ("imageTransparency", 0.25);
    image().addItem (picture, true);
    image().setSelected (3, true, true);
    runMessageLoopFor (30);
    EXPECT_TRUE (host.published.contains ("40=0")) << host.published.joinIntoString (" ");
    EXPECT_TRUE (host.published.contains ("36=logo.png"));
    EXPECT_EQ (presets->getImage().placement, 9);
    EXPECT_FALSE (presets->isUnsaved (false));

    juce::PropertySet bold;
    bold.setValue ("default", "bold");
    bold.setValue ("userEditableEntryType", true);
    bold.setValue ("textContent", "Loud");
    bold.setValue ("textFontStyle", 1);
    bold.setValue ("textFontFamily", "DejaVu Sans");
    text().addItem (bold, true);
    host.published.clear();
    text().setSelected (3, true, true);
    runMessageLoopFor (30);
    EXPECT_TRUE (host.published.contains ("50=1"));
    EXPECT_TRUE (host.published.contains ("49=1")) << "the family's entry";
    auto& styles = *registry.getDataSource (DataSourceRegistrar::fontStyle);
    EXPECT_EQ (styles.getItemText (styles.getFirstSelectedIndex()), "BOLD");
}

TEST_F (TitlerPresetLists, CancelWithNothingRememberedLoadsTheDefaults)
{
    video::ImageTitler::settings().size = 0.7;
    presets->setImagePath ("/pictures/clip.png");
    presets->setImageSize (0.3);
    presets->cancelChanges (false);
    runMessageLoopFor (60);
    EXPECT_EQ (image().getFirstSelectedIndex(), -1);
    EXPECT_EQ (presets->getImage().path, "");
    EXPECT_EQ (presets->getImage().size, 0.7) << "the image titler's shared size";
    EXPECT_FALSE (presets->isUnsaved (false));
}

TEST_F (TitlerPresetLists, PresetsComeBackAtTheNextStartAndStoredValuesAreChecked)
{
    host.liveText = "Welcome";
    video::TextTitler::settings().size = 0.6;
    addPreset (true, "Welcome");

    juce::PropertySet forged;
    forged.setValue ("default", "forged");
    forged.setValue ("userEditableEntryType", true);
    forged.setValue ("textContent", juce::String::repeatedString ("x", 5000));
    forged.setValue ("textColor", "red");
    forged.setValue ("textOutlineColor", "ff00ff00");
    forged.setValue ("textSize", 40.0);
    forged.setValue ("textTransparency", 0.5);
    forged.setValue ("textPlacement", "-5");
    forged.setValue ("textFontFamily", juce::String::repeatedString ("F", 300));
    text().addItem (forged, true);

    juce::PropertySet relative;
    relative.setValue ("default", "relative");
    relative.setValue ("userEditableEntryType", true);
    relative.setValue ("imagePath", "../secret.png");
    relative.setValue ("imageSize", 0.5);
    image().addItem (relative, true);

    restart();
    EXPECT_EQ (names (text()).joinIntoString (","), "New Preset,Cancel changes,---,Welcome,forged");
    EXPECT_EQ (names (image()).joinIntoString (","), "New Preset,Cancel changes,---,relative");

    text().setSelected (3, true, true);
    runMessageLoopFor (30);
    EXPECT_EQ (presets->getTextSettings().text, "Welcome");
    EXPECT_EQ (presets->getTextSettings().size, 0.6);

    video::TextTitler::settings() = {};
    text().setSelected (4, true, true);
    runMessageLoopFor (30);
    const auto& loaded = presets->getTextSettings();
    EXPECT_EQ (loaded.text.length(), TitlerPresets::maxTextLength);
    EXPECT_EQ (loaded.fontFamily.length(), TitlerPresets::maxFontNameLength);
    EXPECT_EQ (loaded.colour, "ffffffff") << "not eight hexadecimal digits";
    EXPECT_EQ (loaded.outlineColour, "ff00ff00");
    EXPECT_EQ (loaded.size, 1.0) << "outside its control's range";
    EXPECT_EQ (loaded.transparency, 0.5);
    EXPECT_EQ (loaded.placement, video::TextTitler::settings().placement);

    image().setSelected (3, true, true);
    runMessageLoopFor (30);
    EXPECT_EQ (presets->getImage().path, "") << "a relative path";
    EXPECT_EQ (presets->getImage().size, 0.5);
}

/** Through the plug-in's Video controls. */
class TitlerControls : public lumapane_plugin_test::VideoPluginSettingsFixture
{
};

TEST_F (TitlerControls, TheTriggersReachThePresetsAndTheUnsavedStateReadsBack)
{
    ASSERT_NE (plugin.getTitlerPresets(), nullptr);
    plugin.normalSetter<55> (plugin.normalGetter<55>());
    EXPECT_TRUE (core->messages.empty());
    EXPECT_TRUE (shell.published.isEmpty());

    plugin.normalSetter<55> (0.25);
    ASSERT_EQ (core->messages.size(), 1u);
    EXPECT_EQ (core->messages[0].getTarget(), 10);
    EXPECT_EQ (core->messages[0].getKind(), ControlMessage::TextTitlerSize);
    EXPECT_TRUE (plugin.logicGetter<70>());

    plugin.triggerMethod<68>();
    EXPECT_EQ (core->messages.back().getKind(), ControlMessage::StoreTextTitlerPreset);
    EXPECT_FALSE (plugin.logicGetter<70>());

    plugin.integerSetter<62> (9);
    EXPECT_EQ (plugin.integerGetter<63>(), 0);
    EXPECT_EQ (plugin.integerGetter<66>(), -1);
}

} // namespace
