// The real video plug-in's skin patches on the built-in skin, in a window: every place the
// plug-in's descriptor names is in the skin, the patches bring the video bar with its native
// video windows and run the plug-in's start-up script, and taking them out runs its tear-down
// script and gives back the skin's component tree as it was. The program's manager puts them in
// when the main window comes on screen or the plug-in is switched on, once, takes them out when
// it is switched off, and leaves them while the program quits. With the program's control
// links, the toolbar's VIDEO button reaches the plug-in through the alias registry, the control
// centre and the desk, and its "Hide Video" setting shows and hides the video bar. Every element
// the patches bring is one of the skin's element kinds and is built; the selectors choose the
// transition and the samplers' mixer types, the crossfaders move their controls and follow them,
// and the video bar's titles show the decks' video titles.

#include "../maquillage/FakeDisplays.h"
#include "control/ControlCenter.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "maquillage/StylableImageSliderComponent.h"
#include "pluginsdk/DeckNumbers.h"
#include "pluginsdk/GuiPatch.h"
#include "pluginsdk/PluginInterface.h"
#include "program/AliasRegistry.h"
#include "program/SkinBinaryData.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "settings/SettingsManager.h"
#include "velqa/core/plugin/host/PluginHostManager.h"
#include "velqa/core/plugin/host/PluginLoader.h"
#include "velqa/core/plugin/host/SkinPatches.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using maquillage::LayoutComponent;

/** The built-in skin in a window of its own, every script it is handed noted and run. */
class BuiltInSkin : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        vsp::initialise();
        manager = maquillage::LayoutManager::getInstance();
        ASSERT_NE (manager, nullptr);
        auto& scripts = manager->createScriptHost();

        // Every script the skin is handed is noted, then run for real: a hook that names a
        // function the patches did not bring fails to run.
        manager->scriptRunner = [this, &scripts] (const juce::String& code, const juce::String& origin)
        {
            ran.add (origin + ": " + code);
            if (! scripts.hasContext())
                scripts.runScript ({}, "context");
            juce::String result;
            if (! scripts.runCompiled (code, origin, result))
            {
                scripts.runCompiled ("try { " + code + " } catch (e) { String (e); }", origin, result);
                failed.add (origin + ": " + code + " -> " + result);
            }
        };

        window = std::make_unique<juce::DocumentWindow> ("Zindo", juce::Colour (0xff16181c), 0, true);
        window->setUsingNativeTitleBar (false);
        window->setTitleBarHeight (0);
        window->setBounds (0, 0, 1920, 1080);
        manager->setHostComponent (window.get());
        ASSERT_EQ (manager->build (std::make_unique<brelvox::SkinBinaryData>(), true, true, true), maquillage::skinBuilt);
        window->setVisible (true);
        zindo::test::runMessageLoopFor (100);
        ran.clear();
        failed.clear();
    }

    void TearDown() override
    {
        manager->scriptRunner = nullptr;
        manager->unload (true, true, true);
        manager->setHostComponent (nullptr);
        window.reset();
    }

    /** Every skin component under the body, depth first: its id and classes, one line each,
        indented by its depth. */
    juce::StringArray componentTree() const
    {
        juce::StringArray lines;
        std::function<void (juce::Component&, int)> walk = [&] (juce::Component& parent, int depth)
        {
            for (int i = 0; i < parent.getNumChildComponents(); ++i)
            {
                if (auto* component = dynamic_cast<LayoutComponent*> (parent.getChildComponent (i)))
                {
                    lines.add (juce::String::repeatedString (" ", depth) + component->getComponentID() + " ["
                               + component->getStyle().classNames.joinIntoString (" ") + "]");
                    walk (*component, depth + 1);
                }
            }
        };
        if (auto* body = manager->getBodyComponent())
            walk (*body, 0);
        return lines;
    }

    bool isHeavyWeight (const juce::String& id) const
    {
        auto* component = manager->getComponentById (id);
        return component != nullptr && component->getBehaviour() != nullptr && component->getBehaviour()->isHeavyWeight();
    }

    int timesRun (const juce::String& line) const
    {
        int count = 0;
        for (const auto& entry : ran)
            count += entry == line ? 1 : 0;
        return count;
    }

    maquillage::LayoutManager* manager = nullptr;
    std::unique_ptr<juce::DocumentWindow> window;
    juce::StringArray ran, failed;
};

/** The skin with the real plug-in loaded beside it, its patches not yet applied. */
class DefaultSkinPatches : public BuiltInSkin
{
protected:
    void SetUp() override
    {
        BuiltInSkin::SetUp();
        if (HasFatalFailure())
            return;
        loader = std::make_unique<velqa::PluginLoader> (LUMAPANE_PATH, nullptr, manager);
        ASSERT_NE (loader->getHostObject(), nullptr);
        plugin = loader->getHostObject()->getPluginObject();
        ASSERT_NE (plugin, nullptr);
        ran.clear();
        failed.clear();
    }

    void TearDown() override
    {
        loader.reset();
        BuiltInSkin::TearDown();
    }

    /** Runs a snippet in the patched skin's script engine; its result as text. */
    juce::String evaluate (const juce::String& code) const
    {
        juce::String result;
        if (auto* scripts = manager->getGuiActionManager())
            scripts->executeSnippet (code, result, 0);
        return result;
    }

    std::unique_ptr<velqa::PluginLoader> loader;
    pluginsdk::PluginInterface* plugin = nullptr;
};

/** The program's plug-in manager on the skin, with the program's skin links. */
class ProgramSkinPatching : public BuiltInSkin
{
protected:
    void SetUp() override
    {
        BuiltInSkin::SetUp();
        if (HasFatalFailure())
            return;
        store.registerProvider (provider);
        velqa::PluginHostManager::ProgramLinks links;
        links.isQuitting = [this] { return quitting; };
        velqa::linkSkinPatches (links, [this] { return manager; });
        plugins = std::make_unique<velqa::PluginHostManager> (store, std::move (links), nullptr, manager);
    }

    void TearDown() override
    {
        if (plugins != nullptr)
            plugins->setTopComponent (nullptr);
        plugins.reset();
        BuiltInSkin::TearDown();
    }

    bool unloadAndWait()
    {
        plugins->unloadPlugin (LUMAPANE_PATH);
        return zindo::test::runMessageLoopUntil ([this] { return ! plugins->isLoaded ("LumapaneFull.so"); }, 20000);
    }

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider { 0 };
    bool quitting = false;
    std::unique_ptr<velqa::PluginHostManager> plugins;
};

/** The program's plug-in manager with its control links: a control centre led by a desk's
    device mapper, the alias registry bound again whenever the plug-in's controls come or go
    (and given to the skin), and the skin links. */
class ProgramVideoControls : public BuiltInSkin
{
protected:
    void SetUp() override
    {
        BuiltInSkin::SetUp();
        if (HasFatalFailure())
            return;
        centre = std::make_unique<control::ControlCenter>();
        centre->setHead (&desk);
        centre->setAliasTranslator (&aliases);
        manager->setAliasRegistry (&aliases);
        // The skin's elements follow the centre's states, as in the program.
        if (auto* actions = manager->getGuiActionManager())
            centre->addStateChangeListener (actions);
        store.registerProvider (provider);

        velqa::PluginHostManager::ProgramLinks links;
        links.rebindAliases = [this]() -> control::AliasTranslator* {
            aliases.clear();
            aliases.expandInstanceAliases (*centre);
            aliases.fillAliasTable();
            centre->setAliasTranslator (&aliases);
            return &aliases;
        };
        links.isQuitting = [] { return false; };
        velqa::linkControlDesk (links, [this] { return &desk; });
        velqa::linkSkinPatches (links, [this] { return manager; });
        plugins = std::make_unique<velqa::PluginHostManager> (store, std::move (links), centre.get(), manager);
        plugins->setTopComponent (window.get());
        plugins->startPlugins();
    }

    void TearDown() override
    {
        if (plugins != nullptr)
        {
            plugins->setTopComponent (nullptr);
            plugins->stopPlugins();
            plugins->unloadPlugins (true);
        }
        plugins.reset();
        manager->setAliasRegistry (nullptr);
        if (auto* actions = manager->getGuiActionManager())
            centre->removeStateChangeListener (actions);
        centre.reset();
        BuiltInSkin::TearDown();
    }

    bool load()
    {
        plugins->loadPlugin (LUMAPANE_PATH, true);
        zindo::test::runMessageLoopFor (100);
        return plugins->isLoaded ("LumapaneFull.so") && manager->getComponentById ("videoBar") != nullptr;
    }

    bool unload()
    {
        plugins->unloadPlugin (LUMAPANE_PATH);
        return zindo::test::runMessageLoopUntil ([this] { return ! plugins->isLoaded ("LumapaneFull.so"); }, 20000);
    }

    /** A click on the toolbar's VIDEO button, as the mouse gives it. */
    bool clickVideoButton()
    {
        auto* element = manager->getComponentById ("videobarPosition");
        if (element == nullptr)
            return false;
        for (auto* child : element->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
            {
                button->triggerClick();
                zindo::test::runMessageLoopFor (100);
                return true;
            }
        return false;
    }

    /** The plug-in's stored "Hide Video" (0x200D), as its settings manager holds it. */
    juce::String hideVideoSetting()
    {
        auto* settings = plugins->getPluginSettingsManager ("LumapaneFull.so");
        if (settings == nullptr || ! settings->hasProperty (0x200d))
            return "none";
        return settings->getProperty (0x200d).toString();
    }

    bool videoBarShows() const
    {
        auto* bar = manager->getComponentById ("videoBar");
        return bar != nullptr && maquillage::LayoutManager::isShownInLayout (*bar) && bar->isVisible();
    }

    /** The content of the skin's element, as its kind's class. */
    template <typename Content>
    Content* contentOf (const juce::String& id) const
    {
        auto* element = manager->getComponentById (id);
        return element != nullptr ? dynamic_cast<Content*> (element->getContentComponent()) : nullptr;
    }

    control::ControlAddress videoControl (const juce::String& name) const
    {
        control::ControlAddress address;
        aliases.getAddressForAlias ("fam(Video)[0x1]." + name, address);
        return address;
    }

    control::ControlValue valueOf (const juce::String& name) const
    {
        control::ControlValue value;
        centre->getValue (videoControl (name), value);
        return value;
    }

    /** A mapping's move of the Normal control. */
    void moveFromOutside (const juce::String& name, double value)
    {
        centre->perform (control::ControlCommand (videoControl (name),
                                                  control::ControlAction (control::ControlAction::setNormal,
                                                                          control::ControlValue::makeNormal (value), 1)),
                         control::Modifiers());
        zindo::test::runMessageLoopFor (50);
    }

    pluginsdk::PluginInterface* plugin() const
    {
        auto* loader = plugins->getLoader ("LumapaneFull.so");
        return loader != nullptr && loader->getHostObject() != nullptr ? loader->getHostObject()->getPluginObject() : nullptr;
    }

    /** The plug-in's "Hide Video" control as the skin's scripts read it. */
    control::ControlAddress hideVideoAddress() const
    {
        control::ControlAddress address;
        aliases.getAddressForAlias ("fam(Video)[0x1].HideVideo", address);
        return address;
    }

    brelvox::AliasRegistry aliases;
    velqa::DeviceMapper desk;
    std::unique_ptr<control::ControlCenter> centre;
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider { 0 };
    std::unique_ptr<velqa::PluginHostManager> plugins;
};

} // namespace

TEST_F (DefaultSkinPatches, EveryInsertionPointOfThePluginsPatchesIsInTheBuiltInSkin)
{
    // The two effect selectors the patches' removal refills are the skin's too.
    for (const auto* id : { "minifxSelectA", "minifxSelectB" })
        EXPECT_NE (manager->getComponentById (id), nullptr) << id;

    plugin->applyGuiPatches();
    ASSERT_GT (plugin->getGuiPatchCount(), 0);
    int places = 0;

    for (int i = 0; i < plugin->getGuiPatchCount(); ++i)
    {
        const auto* patch = plugin->getGuiPatch (i);
        ASSERT_NE (patch, nullptr);
        if (patch->insertionPoint.isEmpty())
            continue;
        ++places;
        EXPECT_FALSE (manager->getComponentsByComponentId (patch->insertionPoint).isEmpty())
            << patch->name << " at " << patch->insertionPoint;
    }

    EXPECT_EQ (places, plugin->getGuiPatchCount() - 2);
    plugin->removeGuiPatches();
}

TEST_F (DefaultSkinPatches, ThePatchesBringTheVideoBarAndTheirRemovalGivesBackTheSkinAsItWas)
{
    const juce::StringArray videoWindows { "videoMaster", "videoPlayer1", "videoPlayer2", "videoMasterPreview",
                                           "videoSamplerC", "videoSamplerD" };
    EXPECT_EQ (manager->getComponentById ("videoBar"), nullptr);
    for (const auto& id : videoWindows)
        EXPECT_EQ (manager->getComponentById (id), nullptr) << id;
    const auto before = componentTree();
    ASSERT_GT (before.size(), 100);

    velqa::applySkinPatches (*manager, *plugin);
    zindo::test::runMessageLoopFor (100);

    EXPECT_NE (manager->getComponentById ("videoBar"), nullptr);
    for (const auto& id : videoWindows)
        EXPECT_TRUE (isHeavyWeight (id)) << id;
    EXPECT_TRUE (ran.contains ("onload: initVideoGui();")) << ran.joinIntoString ("\n");
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
    EXPECT_NE (componentTree(), before);

    ran.clear();
    velqa::removeSkinPatches (*manager, *plugin, false, loader->getHostObject());
    zindo::test::runMessageLoopFor (100);

    EXPECT_TRUE (ran.contains ("unload: deinitVideoGui();")) << ran.joinIntoString ("\n");
    EXPECT_FALSE (ran.contains ("onload: initVideoGui();"));
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
    EXPECT_EQ (manager->getComponentById ("videoBar"), nullptr);
    EXPECT_TRUE (manager->getStyleElementNames().isEmpty()) << manager->getStyleElementNames().joinIntoString (",");
    EXPECT_EQ (plugin->getGuiPatchCount(), 0);

    const auto after = componentTree();
    EXPECT_EQ (after.joinIntoString ("\n"), before.joinIntoString ("\n"));
}

TEST_F (DefaultSkinPatches, EveryElementOfThePatchesIsOneOfTheSkinsElementKindsAndIsBuilt)
{
    velqa::applySkinPatches (*manager, *plugin);
    zindo::test::runMessageLoopFor (100);
    const auto kinds = manager->getComponentFactory().getPluginNames();
    int elements = 0;

    for (int i = 0; i < plugin->getGuiPatchCount(); ++i)
    {
        const auto* patch = plugin->getGuiPatch (i);
        ASSERT_NE (patch, nullptr);
        // The titler's panel is not walked here (its selectors are written apart from these).
        if (patch->structure.isEmpty() || patch->insertionMode == pluginsdk::GuiPatch::insertAsAttribute
            || patch->name == "videoFxTitler")
            continue;

        const auto root = juce::parseXML (patch->structure);
        ASSERT_NE (root, nullptr) << patch->name;
        std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& element)
        {
            const auto tag = element.getTagName();
            if (tag == "option" || tag == "param" || tag == "popover")
                return;
            ++elements;
            const auto id = element.getStringAttribute ("id");
            EXPECT_TRUE (kinds.contains (tag)) << patch->name << ": <" << tag << " id=\"" << id << "\">";
            if (id.isNotEmpty())
            {
                auto* built = manager->getComponentById (id);
                EXPECT_NE (built, nullptr) << patch->name << ": " << id << " is not in the skin";
                if (built != nullptr && built->getBehaviour() != nullptr)
                    EXPECT_EQ (built->getBehaviour()->getElementName(), tag) << id;
            }
            for (auto* child : element.getChildIterator())
                if (! child->isTextElement())
                    walk (*child);
        };
        walk (*root);
    }

    EXPECT_GT (elements, 60);
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
    velqa::removeSkinPatches (*manager, *plugin, false, loader->getHostObject());
}

TEST_F (DefaultSkinPatches, TheSplitAndTheExternalMixersCrossfadersStandInThePanelsCrossfadersPlace)
{
    velqa::applySkinPatches (*manager, *plugin);
    zindo::test::runMessageLoopFor (100);
    const auto shown = [this] (const char* id) {
        auto* component = manager->getComponentById (id);
        return component != nullptr && maquillage::LayoutManager::isShownInLayout (*component) && component->isVisible();
    };
    const auto state = [&] {
        return juce::String (shown ("crossfader") ? "panel" : "")
             + (shown ("internalModeDualCrossfader") ? " split" : "") + (shown ("externalModeCrossfader") ? " external" : "");
    };
    EXPECT_EQ (state(), "panel");

    manager->executeScript ("showDualCrossfader(true);");
    EXPECT_EQ (state(), " split");
    // The panel's layout for an external mixer, then back to its own.
    manager->executeScript ("setMixerLayout(2); correctPluginMixerLayout();");
    EXPECT_EQ (state(), " external");
    manager->executeScript ("setMixerLayout(0); correctPluginMixerLayout();");
    EXPECT_EQ (state(), " split");
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");

    // Taken out while split: the panel has its crossfader back.
    velqa::removeSkinPatches (*manager, *plugin, false, loader->getHostObject());
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (state(), "panel");
}

// The plug-in's attributes on the decks' waveforms are the skin's own drop bindings: the zone of
// each deck asks the plug-in's script whether it takes a drop (only while video loads on its
// own) and hands an item's drag key or a dropped file to that deck's video loading.
TEST_F (DefaultSkinPatches, ADropOnADecksWaveformReachesThatDecksVideoLoadingWhileVideoLoadsOnItsOwn)
{
    velqa::applySkinPatches (*manager, *plugin);
    zindo::test::runMessageLoopFor (100);
    ASSERT_NE (manager->getGuiActionManager(), nullptr);
    // What the deck's scripts send, noted in place of sending it.
    evaluate ("var sent = []; dispatchStringControl = function (address, text) { sent.push (address + ' ' + text); };");

    struct Case
    {
        const char *zone, *letter;
    };
    for (const auto& c : { Case { "waveformZoneA", "A" }, Case { "waveformZoneB", "B" } })
    {
        SCOPED_TRACE (c.zone);
        auto* zone = manager->getComponentById (c.zone);
        ASSERT_NE (zone, nullptr);
        const juce::DragAndDropTarget::SourceDetails item (juce::var ("dragKey7"), nullptr, {});
        const juce::StringArray files { "/videos/it's a clip.mp4" };

        evaluate ("setVideoOnlyLoading('false');");
        EXPECT_FALSE (zone->isInterestedInDragSource (item));
        EXPECT_FALSE (zone->isInterestedInFileDrag (files));

        evaluate ("setVideoOnlyLoading('true'); sent = [];");
        EXPECT_TRUE (zone->isInterestedInDragSource (item));
        EXPECT_TRUE (zone->isInterestedInFileDrag (files));
        zone->itemDropped (item);
        zone->filesDropped (files, 10, 10);
        const juce::String prefix = juce::String ("fam(Video)[0x1].LoadVideoInPlayer") + c.letter;
        EXPECT_EQ (evaluate ("sent.join ('|')"),
                   prefix + "ByDragHash dragKey7|" + prefix + "ByPath /videos/it's a clip.mp4");
    }

    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
    velqa::removeSkinPatches (*manager, *plugin, false, loader->getHostObject());
}

// The main window coming back (what the plug-in runs when it is activated) takes the master off
// the one screen it covers, where the DJ could not reach the desk otherwise; on a second screen
// it stays, as the DJ put it there to stay.
TEST_F (DefaultSkinPatches, TheMainWindowComingBackTakesTheMasterOffTheOneScreenOnlyNotOffASecond)
{
    velqa::applySkinPatches (*manager, *plugin);
    zindo::test::runMessageLoopFor (100);
    ASSERT_NE (manager->getGuiActionManager(), nullptr);

    for (const bool twoScreens : { false, true })
    {
        SCOPED_TRACE (twoScreens ? "two screens" : "one screen");
        zindo::test::FakeDisplays displays { { 0, 0, 1920, 1080 } };
        if (twoScreens)
            displays.monitors.add ({ 1920, 0, 1280, 720 });

        evaluate ("setFullscreenOrHidden('videoMasterWindow', true, 4);");
        ASSERT_EQ (evaluate ("isFullscreen('videoMasterWindow')"), "true");
        evaluate ("hideIfMonoScreenFullscreen('videoMasterWindow');");
        EXPECT_EQ (evaluate ("isFullscreen('videoMasterWindow')"), twoScreens ? "true" : "false");
        evaluate ("setFullscreenOrHidden('videoMasterWindow', false, 4);");
        EXPECT_EQ (evaluate ("isFullscreen('videoMasterWindow')"), "false");
    }

    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
    velqa::removeSkinPatches (*manager, *plugin, false, loader->getHostObject());
}

TEST_F (ProgramSkinPatching, PatchesGoInWhenTheWindowShowsOnceOutWhenSwitchedOffAndStayWhileQuitting)
{
    window->setVisible (false);
    zindo::test::runMessageLoopFor (50);
    const auto before = componentTree();
    plugins->setTopComponent (window.get());

    // Loaded before the program started: connected at the start, patched once the window shows.
    plugins->loadPlugin (LUMAPANE_PATH, true);
    ASSERT_TRUE (plugins->isLoaded ("LumapaneFull.so"));
    plugins->startPlugins();
    EXPECT_EQ (manager->getComponentById ("videoBar"), nullptr);
    EXPECT_EQ (timesRun ("onload: initVideoGui();"), 0);

    window->setVisible (true);
    zindo::test::runMessageLoopFor (100);
    EXPECT_NE (manager->getComponentById ("videoBar"), nullptr);
    EXPECT_EQ (timesRun ("onload: initVideoGui();"), 1) << ran.joinIntoString ("\n");

    // Hidden and shown again, or asked again: the loader's patches are in already.
    window->setVisible (false);
    window->setVisible (true);
    plugins->applyGuiPatches();
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (timesRun ("onload: initVideoGui();"), 1);
    EXPECT_EQ (manager->getComponentsByComponentId ("videoBar").size(), 1);

    // Switched off: the unload's passes take them out again.
    ASSERT_TRUE (unloadAndWait());
    EXPECT_EQ (timesRun ("unload: deinitVideoGui();"), 1);
    EXPECT_EQ (manager->getComponentById ("videoBar"), nullptr);
    EXPECT_EQ (componentTree().joinIntoString ("\n"), before.joinIntoString ("\n"));

    // Switched on again while the program runs: patched at once.
    ran.clear();
    plugins->loadPlugin (LUMAPANE_PATH, true);
    zindo::test::runMessageLoopFor (100);
    EXPECT_NE (manager->getComponentById ("videoBar"), nullptr);
    EXPECT_EQ (timesRun ("onload: initVideoGui();"), 1);
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");

    // The program quits: the plug-in is disconnected and unloaded, and the skin is left as it is.
    quitting = true;
    ran.clear();
    plugins->stopPlugins();
    plugins->unloadPlugins (true);
    zindo::test::runMessageLoopFor (50);
    EXPECT_FALSE (plugins->isLoaded ("LumapaneFull.so"));
    EXPECT_EQ (timesRun ("unload: deinitVideoGui();"), 0) << ran.joinIntoString ("\n");
    EXPECT_NE (manager->getComponentById ("videoBar"), nullptr);
}

// The program's start-up: the plug-ins are started before "Activate Video" loads the plug-in,
// and the main window shows only after that. The patches wait for the window (the plug-in
// activates with them and renders into the native video windows, which exist only on screen).
TEST_F (ProgramSkinPatching, LoadedWhileStartedWithTheWindowNotShowingTheyGoInWhenTheWindowShows)
{
    window->setVisible (false);
    zindo::test::runMessageLoopFor (50);
    plugins->setTopComponent (window.get());
    plugins->startPlugins();

    plugins->loadPlugin (LUMAPANE_PATH, true);
    ASSERT_TRUE (plugins->isLoaded ("LumapaneFull.so"));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (manager->getComponentById ("videoBar"), nullptr);
    EXPECT_EQ (timesRun ("onload: initVideoGui();"), 0);

    window->setVisible (true);
    zindo::test::runMessageLoopFor (100);
    EXPECT_NE (manager->getComponentById ("videoBar"), nullptr);
    EXPECT_EQ (timesRun ("onload: initVideoGui();"), 1) << ran.joinIntoString ("\n");
}

TEST_F (ProgramVideoControls, TheVideoButtonShowsAndHidesTheVideoBarThroughThePluginsSettingWhichTheNextLoadKeeps)
{
    ASSERT_TRUE (load());

    // Connected: the Video family's controls are the centre's and the desk's, under their aliases.
    const auto address = hideVideoAddress();
    EXPECT_EQ (address, control::ControlAddress (9, 1, 0, 20));
    EXPECT_EQ (centre->getValueType (address), control::ControlValue::logicType);

    // "Hide Video" is on by default: the bar is in the skin, hidden.
    EXPECT_EQ (hideVideoSetting(), "1");
    EXPECT_FALSE (videoBarShows());

    ASSERT_TRUE (clickVideoButton());
    EXPECT_EQ (hideVideoSetting(), "0");
    EXPECT_TRUE (videoBarShows());
    control::ControlValue value;
    ASSERT_TRUE (centre->getValue (address, value));
    EXPECT_TRUE (value.isLogic() && ! value.getLogic());
    for (const auto* id : { "videoPlayer1", "videoPlayer2", "videoMaster", "videoMasterPreview" })
    {
        auto* window = manager->getComponentById (id);
        ASSERT_NE (window, nullptr) << id;
        EXPECT_TRUE (window->isShowing()) << id;
        EXPECT_GT (window->getWidth() * window->getHeight(), 0) << id;
    }

    ASSERT_TRUE (clickVideoButton());
    EXPECT_EQ (hideVideoSetting(), "1");
    EXPECT_FALSE (videoBarShows());
    ASSERT_TRUE (clickVideoButton());
    ASSERT_TRUE (videoBarShows());

    // Switched off: the setting is kept in the program's store, and the centre, the desk and the
    // aliases forget the plug-in's controls.
    ASSERT_TRUE (unload());
    ASSERT_TRUE (store.hasProperty (velqa::BrelvoxSettingsProvider::pluginSettingsBlob));
    EXPECT_TRUE (store.getProperty (velqa::BrelvoxSettingsProvider::pluginSettingsBlob).toString().contains (
        "<SETTING id=\"0x200d\" value=\"0\"/>"));
    EXPECT_EQ (centre->getValueType (control::ControlAddress (9, 1, 0, 20)), control::ControlValue::emptyType);
    EXPECT_EQ (hideVideoAddress().getSpace(), control::ControlAddress::nilSpace);
    control::ControlDescription description;
    EXPECT_FALSE (desk.describe (control::ControlAddress (9, 1, 0, 20), description));

    // Switched on again: the bar shows from the start, and the button hides it.
    ASSERT_TRUE (load());
    EXPECT_EQ (hideVideoSetting(), "0");
    EXPECT_TRUE (videoBarShows());
    ASSERT_TRUE (clickVideoButton());
    EXPECT_FALSE (videoBarShows());
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
}

TEST_F (ProgramVideoControls, TheSelectorsChooseTheirEntriesTheCrossfadersMoveTheirControlsAndTheTitlesShow)
{
    ASSERT_TRUE (load());
    using maquillage::StylableImageButtonComponent;
    using maquillage::StylableImageLinearSliderComponent;

    // The transition selector lists the active transitions; an entry chosen is the transition.
    auto* transitions = contentOf<StylableImageButtonComponent> ("videoTransitionType");
    ASSERT_NE (transitions, nullptr);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return transitions->getItems().size() >= 20; }, 5000))
        << transitions->getItems().size();
    const auto* pixelate = transitions->findItem (7);
    ASSERT_NE (pixelate, nullptr);
    EXPECT_EQ (pixelate->text, "PIXELATE");
    transitions->setSelectedId (7);
    zindo::test::runMessageLoopUntil ([&] { return valueOf ("TransitionType").getInteger() == 7; }, 5000);
    EXPECT_EQ (valueOf ("TransitionType").getInteger(), 7);
    EXPECT_EQ (transitions->getShownText(), "PIXELATE");
    // The external mixer's selector shows the same choice.
    auto* external = contentOf<StylableImageButtonComponent> ("externalVideoTransition");
    ASSERT_NE (external, nullptr);
    zindo::test::runMessageLoopUntil ([&] { return external->getShownText() == "PIXELATE"; }, 5000);
    EXPECT_EQ (external->getShownText(), "PIXELATE");

    // Each sampler's mixer type.
    for (const auto* name : { "1", "2" })
    {
        auto* mixerType = contentOf<StylableImageButtonComponent> (juce::String ("videoSampler") + name + "MixerType");
        ASSERT_NE (mixerType, nullptr) << name;
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return mixerType->getItems().size() == 3; }, 5000)) << name;
        mixerType->setSelectedId (3);
        const auto control = juce::String ("Sampler") + name + "MixerType";
        zindo::test::runMessageLoopUntil ([&] { return valueOf (control).getInteger() == 3; }, 5000);
        EXPECT_EQ (valueOf (juce::String ("Sampler") + name + "MixerType").getInteger(), 3) << name;
    }

    // The crossfaders: moved by the mouse they move their controls; moved from outside they follow.
    const struct
    {
        const char* slider;
        const char* control;
    } faders[] = { { "videoBarVideoCrossfader", "VideoOnlyCrossFade" },
                   { "videoOnlyCrossfader", "VideoOnlyCrossFade" },
                   { "externalVideoCrossfader", "VideoOnlyCrossFade" } };
    double position = 0.2;
    for (const auto& fader : faders)
    {
        auto* slider = contentOf<StylableImageLinearSliderComponent> (fader.slider);
        ASSERT_NE (slider, nullptr) << fader.slider;
        slider->setValue (position, juce::sendNotificationSync);
        zindo::test::runMessageLoopUntil ([&] { return std::abs (valueOf (fader.control).getDouble() - position) <= 1e-3; }, 5000);
        EXPECT_NEAR (valueOf (fader.control).getDouble(), position, 1e-3) << fader.slider;
        moveFromOutside (fader.control, 1.0 - position);
        zindo::test::runMessageLoopUntil ([&] { return std::abs (slider->getValue() - (1.0 - position)) <= 1e-3; }, 5000);
        EXPECT_NEAR (slider->getValue(), 1.0 - position, 1e-3) << fader.slider;
        position += 0.1;
    }

    // Deck A gets a video of its own: the bar's title shows it.
    const int deckA = pluginsdk::deckNumberOfIndex (pluginsdk::deckindex::deckA);
    plugin()->deckTrackInfo (deckA, u"/nonexistent/clip.mp4", 7, true, false);
    plugin()->answerTrackLookup (deckA, u"Artist", u"Night Drive");
    auto* title = manager->getComponentById ("videoTrackTitleA");
    ASSERT_NE (title, nullptr);
    ASSERT_NE (title->getBehaviour(), nullptr);
    zindo::test::runMessageLoopUntil ([&] { return title->getBehaviour()->getControlValue().getText() == "Night Drive"; }, 5000);
    EXPECT_EQ (title->getBehaviour()->getControlValue().getText(), "Night Drive");
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString ("\n");
}
