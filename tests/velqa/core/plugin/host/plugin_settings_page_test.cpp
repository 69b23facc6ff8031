// The Video preferences page and its settings group: the program's rows, the plug-in's tabs and
// the version footer, built with the real LumapaneFull.so and with fake plug-ins put in its
// place; and "Activate Video" loading and unloading the plug-in through the manager.

#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/core/plugin/host/PluginSettings.h"

#include "FakePluginLog.h"

#include "control/ControlCenter.h"
#include "core/ProgramFile.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Keys = velqa::BrelvoxSettingsProvider;
using velqa::PluginSettings;
using velqa::PluginSettingsComponent;
using velqa::VersionFooter;

juce::File builtPlugin (const char* name)
{
    return core::getProgramFile().getParentDirectory().getChildFile (juce::String (name) + ".so");
}

/** Records the application commands the control centre performs. */
struct CommandLog : control::Controllable
{
    int getNumControls() const override { return 0; }
    bool getControlDescription (int, control::ControlDescription&) const override { return false; }
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    control::Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const control::ControlAddress&, control::ControlDescription&) const override { return false; }
    bool getValue (const control::ControlAddress&, control::ControlValue&) const override { return false; }

    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.addArray ({ PluginSettings::pluginPreferencesCommand, PluginSettings::closePreferencesCommand });
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.commandID = id;
        info.flags &= ~juce::ApplicationCommandInfo::isDisabled;
    }
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override
    {
        performed.push_back (invocation.commandID);
        return true;
    }

    std::vector<juce::CommandID> performed;
};

/** The program's settings, a control centre that records commands and the program's plug-in
    manager, installed as the process's manager for the test. A folder of the test's own stands
    for the program's folder: it holds "LumapaneFull.so" when a test puts one there. */
class VideoPageTest : public zindo::test::GuiTest
{
protected:
    VideoPageTest()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        fakeplugin::clearLog();
        store.registerProvider (provider);
        centre.setHead (&commands);
        folder.getFile().createDirectory();

        velqa::PluginHostManager::ProgramLinks links;
        links.pluginLoadedChanged = [this] (bool loaded) {
            if (loaded && whenLoaded)
                whenLoaded();
        };
        auto owned = std::make_unique<velqa::PluginHostManager> (store, std::move (links));
        manager = owned.get();
        velqa::PluginManager::setInstance (std::move (owned));
    }

    ~VideoPageTest() override
    {
        centre.setHead (nullptr);
        velqa::PluginManager::setInstance (nullptr);
        folder.getFile().deleteRecursively();
    }

    /** Puts a link to a built plug-in beside the "program" under the shipped name. */
    juce::File installAsLumapane (const char* builtName)
    {
        const auto target = folder.getFile().getChildFile (PluginSettings::pluginFileName);
        target.deleteFile();
        EXPECT_EQ (::symlink (builtPlugin (builtName).getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);
        return target;
    }

    /** Loads the plug-in and lets its host object declare its settings, as at the connection. */
    velqa::PluginShellHost* loadWithSettings (const juce::File& plugin)
    {
        manager->loadPlugin (plugin.getFullPathName(), false);
        auto* loader = manager->getLoader (plugin.getFileName());
        if (loader == nullptr || loader->getHostObject() == nullptr)
            return nullptr;
        loader->getHostObject()->declarePluginSettings();
        return loader->getHostObject();
    }

    std::unique_ptr<PluginSettingsComponent> openPage (PluginSettings& group)
    {
        std::unique_ptr<PluginSettingsComponent> page (dynamic_cast<PluginSettingsComponent*> (group.createPage().release()));
        if (page != nullptr)
            page->setSize (600, 640);
        return page;
    }

    static juce::StringArray tabNames (const PluginSettingsComponent& page)
    {
        return page.getTabs() != nullptr ? page.getTabs()->getTabNames() : juce::StringArray();
    }

    void setActivateVideo (bool on) { store.setProperty (Keys::activateVideo, settings::PropertyValue (on)); }
    bool activateVideo() { return store.getProperty (Keys::activateVideo).getBool(); }

    settings::SettingsManager store;
    Keys provider { 0 };
    control::ControlCenter centre;
    CommandLog commands;
    juce::TemporaryFile folder;
    velqa::PluginHostManager* manager = nullptr;
    std::function<void()> whenLoaded;
};

//==============================================================================
TEST_F (VideoPageTest, TheRealPluginGivesFiveTabsInOrderBetweenTheProgramsRowsAndTheFooter)
{
    const juce::File lumapane (LUMAPANE_PATH);
    auto* host = loadWithSettings (lumapane);
    ASSERT_NE (host, nullptr);

    PluginSettings group (&store, &centre, lumapane.getParentDirectory());
    auto page = openPage (group);
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (PluginSettingsComponent::getInstance(), page.get());
    // Below the preferences' page buttons, as in the preferences window.
    juce::Component window;
    window.setSize (600, 800);
    window.addAndMakeVisible (*page);
    page->setTopLeftPosition (0, 128);
    window.addToDesktop (0);
    window.setVisible (true);

    // The program's own Video settings come first, with "Activate Video", above the tabs.
    ASSERT_GE (page->getNumProperties(), 1);
    EXPECT_EQ (page->getLabel (0)->getText(), "Activate Video:");
    EXPECT_EQ (page->getProgramAreaHeight(), page->getPageHeight());
    for (int i = 0; i < page->getNumProperties(); ++i)
        EXPECT_LE (page->getLabel (i)->getBottom(), page->getProgramAreaHeight()) << i;

    auto* tabs = page->getTabs();
    ASSERT_NE (tabs, nullptr);
    EXPECT_EQ (tabNames (*page), (juce::StringArray { "General", "Effects", "Transitions", "Blend mode", "Video devices" }));
    EXPECT_EQ (tabs->getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    for (int i = 0; i < tabs->getNumTabs(); ++i)
        EXPECT_EQ (tabs->getTabBackgroundColour (i), juce::Colour (237, 237, 237)) << i;

    // Rows, tabs and footer share the height without overlapping.
    auto* footer = page->getFooter();
    ASSERT_NE (footer, nullptr);
    EXPECT_EQ (footer->getBounds(), juce::Rectangle<int> (0, 640 - 80, 600, 80));
    EXPECT_EQ (tabs->getBounds(), juce::Rectangle<int> (0, page->getProgramAreaHeight(), 600, 560 - page->getProgramAreaHeight()));
    EXPECT_EQ (footer->getValue (0).getText(), "1.2.0 ");
    EXPECT_EQ (footer->getValue (1).getText(), lumapane.getFullPathName());

    // On screen, the tab bar wears the tabs' colour.
    const auto bar = tabs->getTabbedButtonBar().getBoundsInParent() + tabs->getPosition();
    const auto shot = page->createComponentSnapshot (bar, false);
    int tabColoured = 0;
    for (int x = 0; x < shot.getWidth(); ++x)
        tabColoured += shot.getPixelAt (x, shot.getHeight() / 2) == juce::Colour (237, 237, 237) ? 1 : 0;
    EXPECT_GT (tabColoured, 0);

    // The host object knows the page while it exists.
    EXPECT_TRUE (host->hasPluginSettings());
    window.removeChildComponent (page.get());
    page.reset();
    EXPECT_FALSE (host->hasPluginSettings());
    EXPECT_EQ (PluginSettingsComponent::getInstance(), nullptr);
}

TEST_F (VideoPageTest, ATabComesOnlyForAGroupThePluginFillsAndWithoutVersionTheFooterSaysNA)
{
    struct Case
    {
        const char* plugin;
        juce::StringArray tabs;
    };
    const Case cases[] = {
        { "FakeHost", { "General", "Effects", "Transitions", "Blend mode", "Video devices" } },
        { "FakeHostNoBlend", { "General", "Effects", "Transitions", "Video devices" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.plugin);
        const auto plugin = installAsLumapane (c.plugin);
        ASSERT_NE (loadWithSettings (plugin), nullptr);

        PluginSettings group (&store, &centre, folder.getFile());
        auto page = openPage (group);
        EXPECT_EQ (tabNames (*page), c.tabs);
        ASSERT_NE (page->getFooter(), nullptr);
        EXPECT_EQ (page->getFooter()->getValue (0).getText(), "N/A");
        EXPECT_EQ (page->getFooter()->getValue (1).getText(), "N/A");
        page.reset();

        manager->unloadPlugins (false);
    }

    // Without a loaded plug-in: the program's rows only.
    PluginSettings group (&store, &centre, folder.getFile());
    auto page = openPage (group);
    EXPECT_EQ (page->getTabs(), nullptr);
    EXPECT_EQ (page->getFooter(), nullptr);
    EXPECT_EQ (page->getLabel (0)->getText(), "Activate Video:");
}

TEST_F (VideoPageTest, TheFooterUnfoldsItsRowsAndReadsTheFrameRateEverySecond)
{
    ASSERT_NE (loadWithSettings (installAsLumapane ("FakeHost")), nullptr);
    fakeplugin::setAnswer ("frameRate", 599);
    PluginSettings group (&store, &centre, folder.getFile());
    auto page = openPage (group);
    auto* footer = page->getFooter();
    ASSERT_NE (footer, nullptr);

    auto visibleChildren = [footer] {
        juce::StringArray names;
        for (auto* child : footer->getChildren())
            if (child->isVisible())
                names.add (child->getName());
        return names;
    };

    // Folded: only the button, at the right edge.
    EXPECT_EQ (footer->getHeight(), 80);
    EXPECT_EQ (visibleChildren(), juce::StringArray { "expandButton" });
    EXPECT_EQ (footer->getExpandButton().getButtonText(), "+");
    EXPECT_EQ (footer->getExpandButton().getTooltip(), "More infos");
    EXPECT_EQ (footer->getExpandButton().getBounds(), juce::Rectangle<int> (576, 50, 24, 20));

    footer->getExpandButton().triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return footer->isExpanded(); }, 2000);
    EXPECT_EQ (footer->getHeight(), 80);
    EXPECT_EQ (footer->getExpandButton().getButtonText(), "-");
    EXPECT_EQ (footer->getExpandButton().getTooltip(), "Less infos");
    const juce::StringArray captions { "Version:", "Location:", "Average FPS:" };
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE (row);
        auto& caption = footer->getCaption (row);
        auto& value = footer->getValue (row);
        EXPECT_TRUE (caption.isVisible() && value.isVisible());
        EXPECT_EQ (caption.getText(), captions[row]);
        EXPECT_EQ (caption.getJustificationType(), juce::Justification::centredRight);
        const int textWidth = caption.getFont().getStringWidth (caption.getText());
        // From the last row upward, 20 apart, ending on the button's line.
        EXPECT_EQ (caption.getBounds(), juce::Rectangle<int> (10, 10 + 20 * row, textWidth + 16, 20));
        EXPECT_EQ (value.getBounds(), juce::Rectangle<int> (textWidth + 16, 10 + 20 * row, 600 - textWidth - 39, 20));
    }

    // The frame rate appears with the timer's next turn.
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return footer->getValue (2).getText() == "59.9 fps"; }, 3000))
        << footer->getValue (2).getText();

    footer->getExpandButton().triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return ! footer->isExpanded(); }, 2000);
    EXPECT_EQ (footer->getHeight(), 80);
    EXPECT_EQ (visibleChildren(), juce::StringArray { "expandButton" });
    EXPECT_EQ (footer->getExpandButton().getButtonText(), "+");
}

//==============================================================================
TEST_F (VideoPageTest, TheFirstActivateVideoNoticeIsPassedOverAndTheNextLoadsThePlugin)
{
    installAsLumapane ("FakeHost");
    setActivateVideo (false);
    PluginSettings group (&store, &centre, folder.getFile());

    setActivateVideo (true);
    EXPECT_FALSE (manager->isLoaded (PluginSettings::pluginFileName));
    EXPECT_TRUE (activateVideo());

    setActivateVideo (false);
    setActivateVideo (true);
    EXPECT_TRUE (manager->isLoaded (PluginSettings::pluginFileName));
    // No page: nothing to reopen.
    zindo::test::runMessageLoopFor (20);
    EXPECT_TRUE (commands.performed.empty());
}

TEST_F (VideoPageTest, SwitchedOnWithoutThePluginBesideTheProgramItGoesBackOff)
{
    PluginSettings group (&store, &centre, folder.getFile());
    setActivateVideo (false); // the start-up's notice

    setActivateVideo (true);
    EXPECT_FALSE (activateVideo());
    EXPECT_FALSE (manager->isLoaded (PluginSettings::pluginFileName));
    EXPECT_EQ (fakeplugin::takeLog(), std::vector<std::string>());
}

TEST_F (VideoPageTest, SwitchedOffWhileLoadedWithThePageClosedItClosesThePreferencesAndAsksForTheUnload)
{
    installAsLumapane ("FakeHost");
    PluginSettings group (&store, &centre, folder.getFile());
    setActivateVideo (false);
    setActivateVideo (true);
    ASSERT_TRUE (manager->isLoaded (PluginSettings::pluginFileName));

    setActivateVideo (false);
    EXPECT_EQ (commands.performed, std::vector<juce::CommandID> { 0x20042 });
    EXPECT_EQ (manager->getPendingOperation(), velqa::PluginHostManager::confirmUnload);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! manager->isLoaded (PluginSettings::pluginFileName); }, 3000));
}

TEST_F (VideoPageTest, SwitchedOnWithThePageOpenItShowsTheNoticeWhileLoadingAndReopensThePreferences)
{
    installAsLumapane ("FakeHost");
    PluginSettings group (&store, &centre, folder.getFile());
    setActivateVideo (false);
    auto page = openPage (group);
    ASSERT_NE (page, nullptr);

    juce::String noticeName, noticeText;
    juce::Rectangle<int> noticeBounds;
    bool noticeCentred = false;
    std::size_t commandsBeforeTheLoad = 99;
    whenLoaded = [&] {
        if (auto* notice = page->getLoadingNotice())
        {
            noticeName = notice->getName();
            noticeText = notice->getText();
            noticeBounds = notice->getBounds();
            noticeCentred = notice->getJustificationType() == juce::Justification::centred;
        }
        commandsBeforeTheLoad = commands.performed.size();
    };

    // The notice comes at once; the load waits for the message loop, so that it is painted.
    setActivateVideo (true);
    ASSERT_NE (page->getLoadingNotice(), nullptr);
    EXPECT_FALSE (manager->isLoaded (PluginSettings::pluginFileName));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager->isLoaded (PluginSettings::pluginFileName); }, 30000));
    EXPECT_EQ (noticeName, "LumapaneLoading");
    EXPECT_EQ (noticeText, "Loading plugin...");
    EXPECT_EQ (noticeBounds, juce::Rectangle<int> (0, 320 - 24, 600, 24));
    EXPECT_TRUE (noticeCentred);

    // The page lets go of everything; the preferences close and open again on "Video".
    EXPECT_EQ (page->getNumChildComponents(), 0);
    EXPECT_EQ (commandsBeforeTheLoad, 0u);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return commands.performed.size() == 2; }, 30000));
    EXPECT_EQ (commands.performed, (std::vector<juce::CommandID> { 0x20042, 0x20041 }));

    // Switched off again while the page shows: the unload is asked for; the manager's passes
    // close and reopen the preferences themselves.
    commands.performed.clear();
    setActivateVideo (false);
    EXPECT_EQ (manager->getPendingOperation(), velqa::PluginHostManager::confirmUnload);
    EXPECT_TRUE (commands.performed.empty());
}

TEST_F (VideoPageTest, TheAutoCrossFadeTimeReachesThePluginInMilliseconds)
{
    ASSERT_NE (loadWithSettings (installAsLumapane ("FakeHost")), nullptr);
    PluginSettings group (&store, &centre, folder.getFile());
    fakeplugin::clearLog();

    store.setProperty (Keys::autoCrossFadeTime, settings::PropertyValue (12));
    const auto log = fakeplugin::takeLog();
    EXPECT_EQ (std::count (log.begin(), log.end(), "setAutoCrossfadeTime 12000.0"), 1);
}

} // namespace
