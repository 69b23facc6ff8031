// The main editor as the program builds it: a real settings store, control centre, session desk
// and the built-in skin in a window, on the Silent device.

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutManager.h"
#include "program/CollectionInput.h"
#include "program/ProgramSettingsProvider.h"
#include "program/Version.h"
#include "program/WindowDefaults.h"
#include "program/ZindoReleaseProgram.h"
#include "program/ui/BrelvoxMenuBar.h"
#include "program/ui/PreferencesWindow.h"
#include "program/ui/ProgramEditor.h"
#include "program/ui/Toolbar.h"
#include "settings/SettingsFile.h"
#include "support/GuiTest.h"
#include "trace/Trace.h"
#include "trace/Traces.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/TestTrack.h"
#include "task/TaskManager.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks-db/HotSampleTracks.h"
#include "velqa/engine/player/HotSampleTracks.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/TurntableViews.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/player/PlayerDropZone.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "stuff/Questions.h"
#include "tracks/LibraryCommands.h"
#include "tracks/commands/PlaylistFileCommands.h"
#include "vmod/Alerts.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionMigration.h"
#include "vmod/DeckMode.h"
#include "vsp/Vsp.h"
#include "vmod/VModSettingsProvider.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace
{

using brelvox::ProgramEditor;
using Key = velqa::BrelvoxSettingsProvider::Key;

class TestZindo : public ZindoReleaseProgram
{
public:
    using Program::setControlCenter;
    using Program::setSettingsManager;

    ProgramEditor& createEditor (juce::DocumentWindow& window)
    {
        mainEditor = std::make_unique<ProgramEditor> (*this, &window);
        return *mainEditor;
    }

    void deleteEditor() { mainEditor.reset(); }
};

/** The skin script failures the script host traces ("Skin script <name>:<line>: <why>"), from
    any thread. */
struct ScriptErrors : trace::Trace
{
    ScriptErrors() { trace::addTrace (this); }
    ~ScriptErrors() override { trace::removeTrace (this); }

    void write (const trace::TraceEntry& entry) override
    {
        if (entry.message.startsWith ("Skin script "))
        {
            const juce::ScopedLock lock (guard);
            errors.add (entry.message);
        }
    }

    juce::StringArray take()
    {
        const juce::ScopedLock lock (guard);
        auto all = errors;
        errors.clear();
        return all;
    }

    juce::CriticalSection guard;
    juce::StringArray errors;
};

class MainEditor : public zindo::test::GuiTest
{
protected:
    MainEditor()
    {
        home.getFile().createDirectory();
        environment.set ("HOME", home.getFile().getFullPathName().toRawUTF8());
        environment.set ("ZINDO_SILENT_AUDIO", "1");
        vsp::initialise();

        auto settings = zindo.createSettings();
        store = settings.get();
        velqa::BrelvoxSettingsProvider brelvoxSettings (0);
        store->registerProvider (brelvoxSettings);
        vmod::VModSettingsProvider vmodSettings;
        store->registerProvider (vmodSettings);
        tracks::TracksSettingsProvider trackSettings;
        store->registerProvider (trackSettings);
        program::ProgramSettingsProvider programSettings (windowDefaults, program::Version (3, 2, 0, {}));
        store->registerProvider (programSettings);
        store->setProperty (program::ProgramSettingsProvider::mainWindowKioskMode, settings::PropertyValue (kioskAtStart));
        zindo.setSettingsManager (std::move (settings));
        velqa::setDeckModeSettings (store);
        // Two decks, as a new user starts.
        store->setProperty (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (0));
        zindo.setControlCenter (std::make_unique<control::ControlCenter>());

        window = std::make_unique<juce::DocumentWindow> ("Zindo", juce::Colour (0xff16181c), 0, true);
        window->setUsingNativeTitleBar (false);
        window->setTitleBarHeight (0);
        window->setBounds (0, 0, 1920, 1080);
        ProgramEditor::clearStepLog();

        // Each step notes whether the background jobs were suspended while it ran; the one
        // the test names fails.
        auto* tasks = zindo.getTaskManager();
        ProgramEditor::setStepHook ([this, tasks] (const juce::String& step) {
            jobsSuspendedAt.add (step + (tasks != nullptr && tasks->isSuspended() ? " (suspended)" : ""));

            if (step == failingStep)
                throw std::runtime_error ("the step failed");
        });

        try
        {
            editor = &zindo.createEditor (*window);
        }
        catch (const std::runtime_error& e)
        {
            failure = e.what();
        }

        ProgramEditor::setStepHook (nullptr);

        if (editor == nullptr)
            return;

        window->setContentNonOwned (editor, false);
        window->setVisible (true);
        editor->connectCollectionPanel();
        zindo::test::runMessageLoopFor (100);
        layout = editor->getLayoutManager();
    }

    ~MainEditor() override
    {
        ProgramEditor::setLineSwitchQuestion (nullptr);
        closeEditor();
        window.reset();
        velqa::setDeckModeSettings (nullptr);
        zindo.setControlCenter (nullptr);
        zindo.setSettingsManager (nullptr);
    }

    void set (int key, const settings::PropertyValue& value) { store->setProperty (key, value); }

    void closeEditor()
    {
        if (editor == nullptr)
            return;

        window->clearContentComponent();
        zindo.deleteEditor();
        editor = nullptr;
    }

    juce::ApplicationCommandInfo infoOf (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        editor->getCommandInfo (id, info);
        return info;
    }

    bool perform (juce::CommandID id)
    {
        juce::ApplicationCommandTarget::InvocationInfo invocation (id);
        return editor->perform (invocation);
    }

    /** The scripts the skin ran since the mark. */
    juce::StringArray scriptsSince (int mark) const
    {
        juce::StringArray ran;
        const auto& all = layout->getExecutedScripts();

        for (int i = mark; i < all.size(); ++i)
            ran.add (all[i]);

        return ran;
    }

    int mark() const { return layout->getExecutedScripts().size(); }

    static inline bool kioskAtStart = false;
    static inline juce::String failingStep;
    // Heard from before the editor is built: the skin's load and first scripts are covered.
    ScriptErrors scriptErrors;
    juce::StringArray jobsSuspendedAt;
    juce::String failure;
    program::WindowDefaults windowDefaults;
    juce::TemporaryFile home;
    zindo::test::ScopedEnvironment environment;
    TestZindo zindo;
    settings::SettingsFile* store = nullptr;
    std::unique_ptr<juce::DocumentWindow> window;
    ProgramEditor* editor = nullptr;
    maquillage::LayoutManager* layout = nullptr;
};

TEST_F (MainEditor, BuildsInOrderAndShowsDecksAAndBAndTheMixerInTheBuiltInSkin)
{
    const juce::StringArray order { "jobs suspended", "default style and data sources", "look and feel, session desk", "toolbar",
                                    "factory holders", "tracks rack and tool dock", "web collection", "collection panel",
                                    "collection input", "collection listener, recent collection, auto crossfader",
                                    "layout manager", "layout settings", "body and collection panel registered",
                                    "skin loaded", "look and feel given to the skin", "kiosk mode", "about window",
                                    "skin colours", "tooltip window", "command controls", "commands registered",
                                    "settings listener, first command target", "session audio, layout, first deck",
                                    "layout updates resumed", "jobs resumed", "activity watcher" };
    EXPECT_EQ (ProgramEditor::getStepLog(), order);

    // The background jobs wait from the first step to the layout's resumption.
    juce::StringArray suspended;

    for (int i = 0; i < order.size(); ++i)
        suspended.add (order[i] + (i < 24 ? " (suspended)" : ""));

    EXPECT_EQ (jobsSuspendedAt, suspended);

    ASSERT_NE (layout, nullptr);
    auto& factory = layout->getComponentFactory();

    for (const auto* id : { "body", "centerCollectionZone", "digitalClock" })
        EXPECT_TRUE (factory.isNativeComponentRegistered (id)) << id;

    // The two decks' transport and the mixer are on screen, inside the window.
    for (const auto* id : { "playerA", "playerB", "mixerPanel", "playPauseSlotA", "playPauseSlotB", "timeA", "timeB", "faderA",
                            "faderB", "crossfader", "sampler1", "S1P1-Pad", "centerCollectionZone" })
    {
        auto* component = layout->getComponentById (id);
        ASSERT_NE (component, nullptr) << id;
        EXPECT_TRUE (component->isShowing()) << id;
        EXPECT_TRUE (window->getScreenBounds().contains (component->getScreenBounds())) << id;
    }

    for (const auto* id : { "playerC", "playerD" })
        EXPECT_FALSE (layout->getComponentById (id)->isShowing()) << id;

    auto* root = layout->getBodyComponent();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->findColour (0x1001B00), velqa::getPaletteColour0());
    EXPECT_EQ (root->findColour (0x1001C00), velqa::getPaletteColour2());
    EXPECT_EQ (root->findColour (0x1001C10), velqa::getPaletteColour2());

    EXPECT_NE (editor->getTooltipWindow(), nullptr);
    EXPECT_NE (editor->getSessionDesk(), nullptr);
    EXPECT_EQ (velqa::getPlayerCount(), 4);
}

TEST_F (MainEditor, EveryIdTheDeskRegistersHasAHostAndEveryScriptItRunsIsDefined)
{
    // The ids of the desk's native components: each is hosted by an element of the skin.
    juce::StringArray ids { "body", "centerCollectionZone", "digitalClock", "artworkDeckC", "artworkDeckD",
                            "focusLetterSamplerC", "focusLetterSamplerD", "syncMeter1", "syncMeter2", "bpmEditor1", "bpmEditor2" };

    for (const auto* letter : { "A", "B", "C", "D" })
        ids.addArray (velqa::PlayerComponent::getElementIds (letter));

    for (const auto* fx : { "A", "B" })
        for (const auto* name : { "inputMode", "minifxOnOff", "minifxSelect", "minifxAmount", "minifxDepth" })
            ids.add (juce::String (name) + fx);

    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 8; ++p)
            for (const auto* part : { "-Pad", "-PlayMode", "-PadTitle", "-PadEditor", "-PadDropZone" })
                ids.add ("S" + juce::String (s) + "P" + juce::String (p) + part);

    for (const auto& id : ids)
        EXPECT_NE (layout->getComponentById (id), nullptr) << id;

    // The elements the desk looks up or switches.
    for (const auto* id : { "toolbar", "hud", "fxLine", "session", "menuButton", "dualDecksButton", "quadDecksButton", "mixer",
                            "sampler1", "sampler2", "fx1Label", "fx2Label", "fxSection1", "fxSection2", "sampleBankSelector1",
                            "sampleBankSelector2", "saveButton1", "saveButton2", "pitchRangeSelectorA", "SyncA", "quantizeSelector",
                            "auxiliaryPlayerLineC", "auxiliaryPlayerLineD", "samplerLineA", "samplerLineB", "masterButton",
                            "deckButtonsWrapperA", "S1P1-Volume", "S1P1-RollFqcy", "S1P1-Mute", "S1P1-PadZone",
                            "extControl1", "extControl2", "aDeck1", "bDeck1", "qualityMeter1", "extControlLeft", "aDeck2",
                            "bDeck2", "qualityMeter2", "extControlRight" })
        EXPECT_NE (layout->getComponentById (id), nullptr) << id;

    // Each function the desk runs answers without a script error; the conditions answer
    // "true" or "false" as the skin shows.
    const auto before = mark();
    const juce::StringArray calls { "toggleComponentState('preferences', true);", "setComponentsVisibility('masterButton', false, 2);",
                                    "setComponentVisibility('deckButtonsWrapperA', true)", "toggleFxLine();", "toggleFxLine();",
                                    "setShouldDisplayHud(true);", "setDisplayHudInCollectionView(false)", "toggleLocators(true);",
                                    "toggleCovers(true);", "toggleCovers()", "setLocatorsLayout(false, false, false)",
                                    "setMainPlayerCoversVisible(0)", "setAuxPlayerCoversVisible(0)", "toggleSaveButton(1,0)",
                                    "changeSlipAState(0)", "changeSlipDState(1)", "setFxToDualMode()", "togglePadNameEdition(1, 1, false)",
                                    "togglePadBorder(1, 1, 0)", "changeRollFqcyVisibility(1, 1, true)",
                                    "changeRollWrapperFqcyVisibility(1, 1, true)", "changeMuteVisibility(1, 1,true)",
                                    "updateMiniPlayButtonsVisibility()", "toggleExtControl('1', 1);", "toggleExtControl('2', 0);" };

    for (const auto& call : calls)
        layout->executeScript (call);

    EXPECT_EQ (scriptsSince (before), calls);

    struct Condition
    {
        const char* script;
        bool expected;
    };

    for (const auto& c : { Condition { "areDecksCDVisible();", false }, Condition { "isComponentVisible('samplerLineA',1);", true },
                           Condition { "isComponentVisible('auxiliaryPlayerLineC', 1)", false },
                           Condition { "isComponentActive('preferences')", false }, Condition { "isCollectionView()", false },
                           Condition { "isAnyAuxiliaryPlayerVisible()", false },
                           Condition { "areExtendedMiniSamplersDisplayed()", true },
                           Condition { "isComponentVisible('extControl1', 1)", true },
                           Condition { "isComponentVisible('extControl2', 1)", false } })
    {
        const auto answer = layout->executeScript (c.script);
        EXPECT_EQ (answer, c.expected ? "true" : "false") << c.script;
    }

    // The line switch shows the deck, and the queries follow.
    layout->executeScript ("togglePlayerSampler(true)");
    EXPECT_EQ (layout->executeScript ("isComponentVisible('auxiliaryPlayerLineC', 1)"), "true");
    EXPECT_EQ (layout->executeScript ("areDecksCDVisible();"), "true");
    EXPECT_TRUE (layout->getComponentById ("playerC")->isShowing());

    // The HUD of a control deck: its turntable goes with the arrangement's case.
    auto* session = velqa::getSessionState().session;
    ASSERT_NE (session, nullptr);
    auto* turntable = session->getExternalControlHud (0);
    ASSERT_NE (turntable, nullptr);
    EXPECT_EQ (layout->getCurrentCase ("extControlLeftSwitch"), "regular");
    EXPECT_TRUE (layout->getComponentById ("extControlLeftSwitchRegular")->isParentOf (&turntable->getTurntable()));
    layout->switchCase ("extControlLeftSwitch", "goofy");
    EXPECT_TRUE (layout->getComponentById ("extControlLeftSwitchGoofy")->isParentOf (&turntable->getTurntable()));
    layout->switchCase ("extControlLeftSwitch", "regular");

    // Nothing the desk ran, from the skin's load on, failed in the script host: the list of
    // scripts above is written before each runs, the trace tells how it ended.
    const auto fromTheDesk = scriptErrors.take();
    EXPECT_TRUE (fromTheDesk.isEmpty()) << fromTheDesk.joinIntoString ("\n");

    // A failure is seen: a call of a function the skin lacks, and a skin function whose body
    // breaks (put back afterwards).
    EXPECT_EQ (layout->executeScript ("noSuchDeskFunction();"), "");
    auto errors = scriptErrors.take();
    ASSERT_EQ (errors.size(), 1) << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors[0].contains ("noSuchDeskFunction")) << errors[0];

    layout->executeScript ("var keptToggleFxLine = toggleFxLine; toggleFxLine = function () { return brokenHelper(); };");
    ASSERT_TRUE (scriptErrors.take().isEmpty());
    layout->executeScript ("toggleFxLine();");
    errors = scriptErrors.take();
    ASSERT_EQ (errors.size(), 1) << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors[0].contains ("brokenHelper")) << errors[0];
    layout->executeScript ("toggleFxLine = keptToggleFxLine;");
    layout->executeScript ("toggleFxLine();");
    EXPECT_TRUE (scriptErrors.take().isEmpty()) << "the skin's own function answers again";
}

TEST_F (MainEditor, CommandStatesFollowTheLayoutFlagsAndTheDeckMode)
{
    auto optimise = infoOf (ProgramEditor::optimizeCollection);
    EXPECT_EQ (optimise.flags & 0x49, 0x49) << "disabled and hidden";
    EXPECT_TRUE (perform (ProgramEditor::optimizeCollection)) << "and still performed";

    set (Key::maquillageLayout, settings::PropertyValue (0));
    set (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (0));
    EXPECT_TRUE ((infoOf (ProgramEditor::enterQuadDecksMode).flags & juce::ApplicationCommandInfo::isTicked) != 0);
    EXPECT_FALSE ((infoOf (ProgramEditor::enterDualDecksMode).flags & juce::ApplicationCommandInfo::isTicked) != 0);
    EXPECT_TRUE (perform (ProgramEditor::enterDualDecksMode));
    EXPECT_EQ (store->getProperty (velqa::SessionComponent::deckModeSetting).getInt(), 0) << "dual mode stays";

    // Going back to two decks asks the desk, which may refuse.
    EXPECT_TRUE (perform (ProgramEditor::enterQuadDecksMode));
    EXPECT_EQ (store->getProperty (velqa::SessionComponent::deckModeSetting).getInt(), 1);
    int asked = 0;
    velqa::setDualModeConfirmation ([&asked] { ++asked; return false; });
    EXPECT_TRUE (perform (ProgramEditor::enterDualDecksMode));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (store->getProperty (velqa::SessionComponent::deckModeSetting).getInt(), 1) << "refused: four decks stay";
    velqa::setDualModeConfirmation ({});
    EXPECT_TRUE (perform (ProgramEditor::enterDualDecksMode));
    EXPECT_EQ (store->getProperty (velqa::SessionComponent::deckModeSetting).getInt(), 0);

    auto* flags = velqa::MaquillageLayoutSettings::getInstanceWithoutCreating();
    ASSERT_NE (flags, nullptr);
    flags->setFlag (64, true);
    set (Key::keepBeatMatcherInCollectionView, settings::PropertyValue (false));
    EXPECT_TRUE ((infoOf (ProgramEditor::showVeridorozor).flags & juce::ApplicationCommandInfo::isDisabled) != 0);

    for (auto id : { ProgramEditor::showABLocators, ProgramEditor::showCDLocators, ProgramEditor::showABCovers, ProgramEditor::showCDCovers })
        EXPECT_TRUE ((infoOf (id).flags & juce::ApplicationCommandInfo::isDisabled) != 0) << id;

    set (Key::keepBeatMatcherInCollectionView, settings::PropertyValue (true));
    EXPECT_FALSE ((infoOf (ProgramEditor::showVeridorozor).flags & juce::ApplicationCommandInfo::isDisabled) != 0);

    flags->setFlag (64, false);
    EXPECT_FALSE ((infoOf (ProgramEditor::showABLocators).flags & juce::ApplicationCommandInfo::isDisabled) != 0);
    EXPECT_FALSE (perform (0x20015)) << "an id outside the table is not performed";
}

TEST_F (MainEditor, PreferencesShowAndHideAndAClosedWindowIsForgotten)
{
    auto before = mark();
    ASSERT_TRUE (perform (ProgramEditor::preferences));
    ASSERT_NE (editor->getPreferencesWindow(), nullptr);
    EXPECT_TRUE (editor->getPreferencesWindow()->isVisible());
    ASSERT_TRUE (perform (ProgramEditor::preferences));
    EXPECT_FALSE (editor->getPreferencesWindow()->isVisible());
    EXPECT_EQ (scriptsSince (before),
               juce::StringArray ({ "toggleComponentState('preferences', true);", "toggleComponentState('preferences', false);" }));

    // Closed by its button: the window goes, and the next command makes a new one.
    editor->getPreferencesWindow()->closeButtonPressed();
    EXPECT_EQ (editor->getPreferencesWindow(), nullptr);
    zindo::test::runMessageLoopFor (50);

    before = mark();
    ASSERT_TRUE (perform (ProgramEditor::pluginPreferences));
    ASSERT_NE (editor->getPreferencesWindow(), nullptr);
    EXPECT_EQ (scriptsSince (before), juce::StringArray ({ "toggleComponentState('preferences', true);" }));
    perform (ProgramEditor::closePreferences);
    EXPECT_EQ (editor->getPreferencesWindow(), nullptr);
    EXPECT_EQ (brelvox::PreferencesWindow::getLastPageName(), "Video") << "the plug-in preferences opened the video page";
}

TEST_F (MainEditor, SettingsReachTheSkinAndTheTooltips)
{
    set (Key::syncLink, settings::PropertyValue (true));
    auto before = mark();
    set (Key::syncLink, settings::PropertyValue (false));
    EXPECT_TRUE (scriptsSince (before).contains ("setComponentsVisibility('masterButton', false, 2);"));
    before = mark();
    set (Key::syncLink, settings::PropertyValue (true));
    EXPECT_TRUE (scriptsSince (before).contains ("setComponentsVisibility('masterButton', true, 2);"));

    set (ProgramEditor::showTooltipsSetting, settings::PropertyValue (false));
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);
    set (ProgramEditor::showTooltipsSetting, settings::PropertyValue (true));
    EXPECT_NE (editor->getTooltipWindow(), nullptr);

    // The toolbar keeps the deck-mode buttons in step: dual first, then "4 DECKS" while both
    // lines show decks, "SAMPLERS" while both show the samplers, neither for one of each.
    struct Lines
    {
        bool c, d;
        const char* quad;
        const char* samplers;
    };

    for (const auto& lines : { Lines { true, true, "true", "false" }, Lines { false, false, "false", "true" },
                               Lines { true, false, "false", "false" } })
    {
        set (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (0));
        set (Key::playerCEnabled, settings::PropertyValue (lines.c));
        set (Key::playerDEnabled, settings::PropertyValue (lines.d));
        before = mark();
        set (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (1));
        auto ran = scriptsSince (before);
        const int dual = ran.indexOf ("toggleComponentState('dualDecksButton', false);");
        const int quad = ran.indexOf (juce::String ("toggleComponentState('quadDecksButton', ") + lines.quad + ");");
        const int samplers = ran.indexOf (juce::String ("toggleComponentState('samplersButton', ") + lines.samplers + ");");
        EXPECT_GE (dual, 0) << lines.c << lines.d;
        EXPECT_GT (quad, dual) << lines.c << lines.d;
        EXPECT_GT (samplers, quad) << lines.c << lines.d;
    }

    set (Key::playerCEnabled, settings::PropertyValue (false));
    set (Key::playerDEnabled, settings::PropertyValue (false));
}

TEST_F (MainEditor, MenusNameTheCommandsAndLineCShowsWhatItHolds)
{
    ASSERT_NE (editor->getMenuBar(), nullptr);
    auto& menus = *editor->getMenuBar();
    EXPECT_EQ (menus.getMenuBarNames(), juce::StringArray ({ "Collection", "View", "Help " }));

    // With no recent file the recent collections are an empty sub-menu.
    auto collection = menus.getMenuForIndex (0, "Collection");
    bool foundRecent = false;

    for (juce::PopupMenu::MenuItemIterator it (collection); it.next();)
        if (it.getItem().text == "Recent collections")
        {
            foundRecent = true;
            ASSERT_NE (it.getItem().subMenu, nullptr);
            EXPECT_EQ (it.getItem().subMenu->getNumItems(), 0);
        }

    EXPECT_TRUE (foundRecent);

    // The rekordbox export follows the imports, before the first separator.
    juce::StringArray collectionTexts;
    for (juce::PopupMenu::MenuItemIterator it (collection); it.next();)
        collectionTexts.add (it.getItem().isSeparator ? juce::String ("-") : it.getItem().text);
    const auto exportAt = collectionTexts.indexOf ("Export collection for rekordbox sync...");
    EXPECT_EQ (exportAt, collectionTexts.indexOf ("Import Third Party Database...") + 1) << collectionTexts.joinIntoString (" | ");

    const auto hasDetailsCD = [&menus]
    {
        auto view = menus.getMenuForIndex (1, "View");

        for (juce::PopupMenu::MenuItemIterator it (view); it.next();)
            if (it.getItem().text == "C&D Details")
                return true;

        return false;
    };

    set (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (0));
    EXPECT_FALSE (hasDetailsCD()) << "dual mode";
    set (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (1));
    EXPECT_TRUE (hasDetailsCD()) << "quad mode";

    // Line C shows its sampler: "Player C" is the command that switches it, "Sampler C" is
    // ticked and cannot be chosen.
    ASSERT_EQ (layout->executeScript ("isComponentVisible('samplerLineA',1);"), "true");
    auto view = menus.getMenuForIndex (1, "View");
    const juce::PopupMenu* details = nullptr;

    for (juce::PopupMenu::MenuItemIterator it (view); it.next();)
        if (it.getItem().text == "C&D Details")
            details = it.getItem().subMenu.get();

    ASSERT_NE (details, nullptr);
    juce::PopupMenu::MenuItemIterator entries (*details);
    ASSERT_TRUE (entries.next());
    EXPECT_EQ (entries.getItem().text, "Player C");
    EXPECT_EQ (entries.getItem().itemID, ProgramEditor::switchSamplerPlayerC);
    EXPECT_NE (entries.getItem().commandManager, nullptr) << "chosen, it runs the command";
    ASSERT_TRUE (entries.next());
    EXPECT_EQ (entries.getItem().text, "Sampler C");
    EXPECT_TRUE (entries.getItem().isTicked);
    EXPECT_FALSE (entries.getItem().isEnabled);

    // The toolbar's drop-down menu holds the three menus and the program's own entries.
    auto combined = menus.getCombinedMenu();
    juce::StringArray texts;
    juce::Array<int> ids;

    for (juce::PopupMenu::MenuItemIterator it (combined); it.next();)
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);
    }

    for (const auto* name : { "Collection", "View", "Help " })
        EXPECT_TRUE (texts.contains (name)) << name;

    for (int id : { 0x20081, 0x20082, 0x20040, 0x20083 })
        EXPECT_TRUE (ids.contains (id)) << id;

    // Entries show the commands' descriptions, never their short names.
    for (const auto* text : { "Download Zindo DJ Remote for iPhone", "Download Zindo DJ Remote for iPad", "Preferences...", "About..." })
        EXPECT_TRUE (texts.contains (text)) << text;

    const auto textsOf = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray found;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                found.add (it.getItem().text);

        return found;
    };

    EXPECT_EQ (textsOf (menus.getMenuForIndex (2, "Help ")),
               juce::StringArray ({ "User Manual", "MIDI Controllers Guides", "rekordbox sync tutorial", "How to connect Pioneer CDJs?" }));
    EXPECT_EQ (textsOf (menus.getMenuForIndex (1, "View"))[0], "Veridorozor");
    EXPECT_EQ (textsOf (menus.getMenuForIndex (0, "Collection"))[0], "Import File...");

    ASSERT_NE (editor->getToolbar(), nullptr);
    EXPECT_NE (editor->getToolbar()->getMenuButton(), nullptr);
}

TEST_F (MainEditor, SwitchingLinesWithNothingAtStakeAsksNothingAndStoresWhatTheLinesShow)
{
    layout->executeScript ("togglePlayerSampler(true)");
    ASSERT_EQ (layout->executeScript ("isComponentVisible('auxiliaryPlayerLineC', 1)"), "true");

    juce::StringArray asked;
    bool answer = false;
    ProgramEditor::setLineSwitchQuestion ([&] (const juce::String& title, const juce::String& message) {
        asked.add (title + " | " + message);
        return answer;
    });

    // Not playing: nothing is asked; the line becomes the sampler's and "playerCEnabled" is
    // stored as the negation of what it showed.
    auto before = mark();
    ASSERT_TRUE (perform (ProgramEditor::switchSamplerPlayerC));
    EXPECT_TRUE (asked.isEmpty());
    EXPECT_TRUE (scriptsSince (before).contains ("togglePlayerSampler(true)"));
    EXPECT_FALSE (store->getProperty (Key::playerCEnabled).getBool());

    // Switching line D to the deck while no bank is loaded asks nothing either.
    before = mark();
    ASSERT_TRUE (perform (ProgramEditor::switchSamplerPlayerD));
    EXPECT_TRUE (asked.isEmpty());
    EXPECT_TRUE (scriptsSince (before).contains ("togglePlayerSampler(false)"));
    EXPECT_TRUE (store->getProperty (Key::playerDEnabled).getBool());
}

TEST_F (MainEditor, AReloadBuildsTheSkinAgainAroundTheSameViewsAndTheTeardownLeavesNothing)
{
    ASSERT_TRUE (perform (ProgramEditor::reloadLayoutAndStyle));
    EXPECT_FALSE (layout->areLayoutUpdatesSuspended());

    for (const auto* id : { "playPauseSlotA", "playPauseSlotB", "faderA", "crossfader", "digitalClock", "centerCollectionZone" })
    {
        auto* component = layout->getComponentById (id);
        ASSERT_NE (component, nullptr) << id;
        EXPECT_TRUE (component->isShowing()) << id;
    }

    // The editor's look and feel again on the four zones that have it.
    for (const auto* id : { "toolbar", "hud", "fxLine", "session" })
        EXPECT_NE (dynamic_cast<velqa::VelqaLookAndFeel*> (&layout->getComponentById (id)->getLookAndFeel()), nullptr) << id;

    ASSERT_NE (editor->getToolbar(), nullptr);
    EXPECT_NE (editor->getToolbar()->getMenuButton(), nullptr) << "the menu button is found again";

    // A skin without the menu button: no drop-down menu, and nothing goes wrong.
    layout->removeChild ("menuButton", 0);
    editor->getToolbar()->layoutLoaded();
    EXPECT_EQ (editor->getToolbar()->getMenuButton(), nullptr);

    ProgramEditor::clearStepLog();
    closeEditor();
    const juce::StringArray order { "activity watcher removed", "preferences window closed", "settings listener and first command target",
                                    "collection listener and panel deleted", "layout settings deleted", "toolbar deleted",
                                    "session desk deleted", "tooltip window deleted", "look and feel and body deleted",
                                    "online services deleted" };
    EXPECT_EQ (ProgramEditor::getStepLog(), order);
    EXPECT_EQ (velqa::MaquillageLayoutSettings::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (velqa::getSessionComponent(), nullptr);
    EXPECT_EQ (velqa::getPlayerCount(), 0);
    EXPECT_EQ (velqa::getMixerComponent(), nullptr);
}

/** A 440 Hz stereo WAV of that length. */
juce::File writeTone (const juce::File& file, double seconds)
{
    constexpr double rate = 44100.0;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
    const int total = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> buffer (2, total);

    for (int i = 0; i < total; ++i)
    {
        const auto v = 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }

    writer->writeFromAudioSampleBuffer (buffer, 0, total);
    return file;
}

/** Notes, when the deck's track goes, whether the line switch had run in the skin already. */
struct EjectWatch : velqa::PlayerListener
{
    explicit EjectWatch (maquillage::LayoutManager& m, int from) : manager (m), mark (from) {}

    void trackChanged (velqa::Player* player) override
    {
        if (player->getLoadedTrack() != nullptr || ejected)
            return;

        ejected = true;
        const auto& scripts = manager.getExecutedScripts();

        for (int i = mark; i < scripts.size(); ++i)
            switchedBeforeEject = switchedBeforeEject || scripts[i] == "togglePlayerSampler(true)";
    }

    void positionChanged (velqa::Player*, double) override {}
    void directionChanged (velqa::Player*, bool) override {}
    void playbackStateChanged (velqa::Player*, int, bool) override {}
    void pitchChanged (velqa::Player*, double, double, bool) override {}
    void pitchModeChanged (velqa::Player*, int) override {}
    void vinylModeChanged (velqa::Player*, int) override {}
    void loopActivated (velqa::Player*) override {}
    void loopDeactivated (velqa::Player*) override {}
    void activeLoopChanged (velqa::Player*, velqa::Loop) override {}
    void bpmChanged (velqa::Player*, double) override {}

    maquillage::LayoutManager& manager;
    int mark;
    bool ejected = false, switchedBeforeEject = false;
};

TEST_F (MainEditor, SwitchingLineCWhileDeckCPlaysAsksAndAYesEjectsTheTrackFirst)
{
    set (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (1));
    layout->executeScript ("togglePlayerSampler(true)");
    ASSERT_EQ (layout->executeScript ("isComponentVisible('auxiliaryPlayerLineC', 1)"), "true");
    set (Key::playerCEnabled, settings::PropertyValue (true));

    // Deck C plays a tone on the Silent device.
    velqa::MediaFormatManager::getInstance();
    const auto folder = home.getFile().getChildFile ("tracks");
    folder.createDirectory();
    auto track = core::Ref<zindo::test::TestTrack> (new zindo::test::TestTrack (1));
    track->setValue (tracks::TrackPropertyIds::fullpath,
                     lube::Value (writeTone (folder.getChildFile ("tone.wav"), 30.0).getFullPathName()));
    auto* deck = velqa::getPlayer (2);
    ASSERT_NE (deck, nullptr);
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getLoadedTrack() == track && ! deck->isLoading(); }, 10000));
    deck->play();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->isPlaying(); }, 5000));

    juce::StringArray asked;
    bool answer = false;
    ProgramEditor::setLineSwitchQuestion ([&] (const juce::String& title, const juce::String& message) {
        asked.add (title + " | " + message);
        return answer;
    });
    const juce::String question ("Switch Player/Sampler C | Player C is playing a track, are you sure you want to switch to Sampler?");

    // "No": the deck plays on and the line keeps it.
    auto before = mark();
    ASSERT_TRUE (perform (ProgramEditor::switchSamplerPlayerC));
    EXPECT_EQ (asked, juce::StringArray (question));
    EXPECT_TRUE (deck->isPlaying());
    EXPECT_EQ (deck->getLoadedTrack(), track);
    EXPECT_FALSE (scriptsSince (before).contains ("togglePlayerSampler(true)"));
    EXPECT_EQ (layout->executeScript ("isComponentVisible('auxiliaryPlayerLineC', 1)"), "true");
    EXPECT_TRUE (store->getProperty (Key::playerCEnabled).getBool());

    // "Yes": the track leaves the deck, then the line shows the sampler and the choice is kept.
    answer = true;
    before = mark();
    EjectWatch watch (*layout, before);
    deck->addListener (&watch);
    ASSERT_TRUE (perform (ProgramEditor::switchSamplerPlayerC));
    deck->removeListener (&watch);
    EXPECT_EQ (asked.size(), 2);
    EXPECT_EQ (asked[1], question);
    EXPECT_EQ (deck->getLoadedTrack(), nullptr);
    EXPECT_FALSE (deck->isPlaying());
    EXPECT_TRUE (watch.ejected);
    EXPECT_FALSE (watch.switchedBeforeEject) << "the track is ejected before the line switches";
    EXPECT_TRUE (scriptsSince (before).contains ("togglePlayerSampler(true)"));
    EXPECT_EQ (layout->executeScript ("isComponentVisible('auxiliaryPlayerLineC', 1)"), "false");
    EXPECT_FALSE (store->getProperty (Key::playerCEnabled).getBool());
}

/** The collection module's operations, as the editor's commands reach them. */
struct CollectionCalls : trace::Trace
{
    CollectionCalls() { trace::addTrace (this); }
    ~CollectionCalls() override { trace::removeTrace (this); }

    void write (const trace::TraceEntry& entry) override
    {
        if (entry.message.startsWith ("vmod::CollectionFiles::"))
            calls.add (entry.message.fromFirstOccurrenceOf ("::", false, false).fromFirstOccurrenceOf ("::", false, false));
    }

    juce::StringArray calls;
};

TEST_F (MainEditor, CollectionCommandsReachTheCollectionModule)
{
    CollectionCalls collection;

    // Every dialog and question of the operations is cancelled.
    struct Seams
    {
        Seams()
        {
            vmod::setFileChooser ([] (const vmod::FileChoice&) { return juce::Array<juce::File>(); });
            tracks::setPlaylistFileChooser ([] (const tracks::PlaylistFileChoice&) { return juce::File(); });
            stuff::setQuestionAsker ([] (const stuff::Question&) { return 0; });
            vmod::setChoicePresenter ([] (const juce::String&) { return 0; });
            tracks::RkbExportTutorialWindow::setPresenter ([] (const juce::File&) { return 0; });
            vmod::setMessageBoxPresenter ([] (const vmod::MessageBox&) {});
        }
        ~Seams()
        {
            vmod::setFileChooser ({});
            tracks::setPlaylistFileChooser ({});
            stuff::setQuestionAsker ({});
            vmod::setChoicePresenter ({});
            tracks::RkbExportTutorialWindow::setPresenter ({});
            vmod::setMessageBoxPresenter ({});
        }
    } seams;
    const auto* openBefore = brelvox::getCollectionInput() != nullptr ? brelvox::getCollectionInput()->getValue().get() : nullptr;

    for (auto id : { 0x20034, 0x20030, 0x20037, 0x20010, 0x20011, 0x20012, 0x20013, 0x20014, 0x20020, 0x20021, 0x20022, 0x20025,
                     0x20026, 0x20027, 0x20028, 0x20086 })
        EXPECT_TRUE (perform (id)) << id;

    EXPECT_EQ (collection.calls, juce::StringArray ({ "openRecentCollection 4", "openRecentCollection 0", "openRecentCollection 7",
                                                      "importFiles", "importDirectories", "importPlaylist", "importLibrary",
                                                      "exportRekordboxXml", "newCollection", "openCollection", "saveCollectionAs",
                                                      "resolveAllMissingTracks", "backup", "restore", "checkCollection",
                                                      "showRekordboxExportTutorial" }));
    EXPECT_EQ (brelvox::getCollectionInput() != nullptr ? brelvox::getCollectionInput()->getValue().get() : nullptr, openBefore)
        << "cancelled everywhere: the open collection stays";
}

/** The same editor, started with the main window in kiosk mode. */
class MainEditorInKioskMode : public MainEditor
{
protected:
    static void SetUpTestSuite()
    {
        MainEditor::SetUpTestSuite();
        kioskAtStart = true;
    }

    static void TearDownTestSuite()
    {
        kioskAtStart = false;
        MainEditor::TearDownTestSuite();
    }
};

TEST_F (MainEditorInKioskMode, TheSkinStartsInItsFullScreenState)
{
    EXPECT_TRUE (layout->getExecutedScripts().contains ("toggleComponentState('fullscreen', true);"));
}

/** The same start, with the step after the skin load failing. */
class MainEditorWithAFailingStep : public MainEditor
{
protected:
    static void SetUpTestSuite()
    {
        MainEditor::SetUpTestSuite();
        failingStep = "skin loaded";
    }

    static void TearDownTestSuite()
    {
        failingStep = {};
        MainEditor::TearDownTestSuite();
    }
};

TEST_F (MainEditorWithAFailingStep, TheJobsResumeAndWhatTheStepsMadeGoesAgain)
{
    EXPECT_EQ (failure, "the step failed");
    EXPECT_EQ (editor, nullptr);
    ASSERT_NE (zindo.getTaskManager(), nullptr);
    EXPECT_FALSE (zindo.getTaskManager()->isSuspended()) << "the background jobs run again";
    EXPECT_TRUE (jobsSuspendedAt.contains ("skin loaded (suspended)"));

    // The partly built desk is taken down as at the end: the skin, the desk and the layout
    // settings are gone.
    const auto& log = ProgramEditor::getStepLog();
    EXPECT_EQ (log.indexOf ("activity watcher removed"), log.indexOf ("skin loaded") + 1);
    EXPECT_EQ (log[log.size() - 1], "online services deleted");
    EXPECT_EQ (velqa::getSessionComponent(), nullptr);
    EXPECT_EQ (velqa::getPlayerCount(), 0);
    EXPECT_EQ (velqa::MaquillageLayoutSettings::getInstanceWithoutCreating(), nullptr);
}

/** Answers the activity watcher: everything busy, at a time the test sets. */
struct BusyDesk : brelvox::ActivityWatcher::Environment
{
    bool isRecording() override { return false; }
    bool isCapturing() override { return false; }
    int getPlayerCount() override { return velqa::getPlayerCount(); }
    bool isPlayerIdle (int) override { return false; }
    int getSamplerCount() override { return velqa::getSamplerCount(); }
    int getSamplerSlotCount (int sampler) override { return velqa::getSamplerSlotCount (sampler); }
    bool isSamplePlayerIdle (int, int) override { return false; }
    void beginHistory (bool) override {}
    void endHistory() override {}
    juce::Time getCurrentTime() override { return now; }

    juce::Time now { juce::Time (2026, 0, 1, 12, 0) };
};

/** The same editor, its activity watcher reading the busy desk above. */
class MainEditorWatchingActivity : public MainEditor
{
protected:
    static void SetUpTestSuite()
    {
        MainEditor::SetUpTestSuite();
        ProgramEditor::setActivityEnvironment (&desk);
    }

    static void TearDownTestSuite()
    {
        ProgramEditor::setActivityEnvironment (nullptr);
        MainEditor::TearDownTestSuite();
    }

    static inline BusyDesk desk;
};

TEST_F (MainEditorWatchingActivity, TheWatcherHearsEachOfTheFourDecksAndSixteenPads)
{
    auto* watcher = editor->getActivityWatcher();
    ASSERT_NE (watcher, nullptr);
    ASSERT_EQ (velqa::getPlayerCount(), 4);
    ASSERT_EQ (velqa::getSamplerCount(), 2);

    // One notification of one source at a time, delivered at once on this thread: the watcher
    // looks again only if it listens to that source.
    int heard = 0;
    const auto notifies = [&] (const std::function<void()>& notify) {
        desk.now += juce::RelativeTime::seconds (1.0);
        notify();
        const bool looked = watcher->getLastActivity() == desk.now;
        heard += looked ? 1 : 0;
        return looked;
    };

    for (int deck = 0; deck < 4; ++deck)
    {
        auto* player = velqa::getPlayer (deck);
        ASSERT_NE (player, nullptr);
        EXPECT_TRUE (notifies ([player] { player->audioProcessorParameterChanged (nullptr, velqa::PlayerAudioProcessor::pitchModeParam, 0.0f); }))
            << "deck " << deck;
    }

    for (int sampler = 0; sampler < 2; ++sampler)
    {
        ASSERT_EQ (velqa::getSamplerSlotCount (sampler), 8);

        for (int slot = 0; slot < 8; ++slot)
        {
            auto* pad = velqa::getSamplePlayer (sampler, slot);
            ASSERT_NE (pad, nullptr);
            EXPECT_TRUE (notifies ([pad] { pad->audioProcessorParameterChanged (nullptr, velqa::SamplePlayerAudioProcessor::pitchModeParam, 0.0f); }))
                << "sampler " << sampler << " pad " << slot;
        }
    }

    EXPECT_EQ (heard, 20);
}

/** The deepest component at the screen point that takes the mouse there, and its tooltip. */
std::pair<juce::Component*, juce::String> tipAt (juce::Component& top, juce::Point<int> screen)
{
    auto* c = top.getComponentAt (top.getLocalPoint (nullptr, screen));
    auto* client = dynamic_cast<juce::TooltipClient*> (c);
    return { c, client != nullptr ? client->getTooltip() : juce::String() };
}

TEST_F (MainEditor, ATooltipAppearsOnceThePointerHasRestedForTheDelay)
{
    auto* tips = editor->getTooltipWindow();
    ASSERT_NE (tips, nullptr);

    // JUCE shows tips only while the program has the focus.
    window->toFront (true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([] { return juce::Process::isForegroundProcess(); }, 3000));

    // A place of the skin whose element has a tip, and one whose element has none.
    std::optional<juce::Point<int>> withTip, withoutTip;
    juce::Component* tipped = nullptr;
    juce::Component* plain = nullptr;

    for (int y = 15; y < window->getHeight() && ! (withTip && withoutTip); y += 30)
        for (int x = 15; x < window->getWidth() && ! (withTip && withoutTip); x += 30)
        {
            const juce::Point<int> point (x, y);
            const auto [component, tip] = tipAt (*window, window->localPointToGlobal (point));

            if (component == nullptr || component == window.get())
                continue;

            if (tip.isNotEmpty() && ! withTip)
            {
                withTip = window->localPointToGlobal (point);
                tipped = component;
            }
            else if (tip.isEmpty() && ! withoutTip)
            {
                withoutTip = window->localPointToGlobal (point);
                plain = component;
            }
        }

    ASSERT_TRUE (withTip && withoutTip);
    auto& desktop = juce::Desktop::getInstance();
    const auto under = [&desktop] { return desktop.getMainMouseSource().getComponentUnderMouse(); };
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);

    // The X pointer goes there, and the window's peer hears the move as from the X server.
    const auto moveTo = [&desktop, peer] (juce::Point<int> screen) {
        desktop.setMousePosition (screen);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen.toFloat()), {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    // The pointer rests where no tip is until any tip has gone and the window's quick switch
    // after a hidden tip (half a second) is over.
    moveTo (*withoutTip);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return under() == plain; }, 3000));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! tips->isVisible(); }, 3000));
    zindo::test::runMessageLoopFor (800);
    ASSERT_FALSE (tips->isVisible());

    // Onto the element with a tip.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    moveTo (*withTip);
    double shownAfter = -1.0;
    zindo::test::runMessageLoopUntil ([&] {
        if (! tips->isVisible())
            return false;

        shownAfter = juce::Time::getMillisecondCounterHiRes() - start;
        return true;
    }, 5000);

    ASSERT_GE (shownAfter, 0.0) << "no tip within 5 s";
    // Tips wait 700 ms; the window looks every 123 ms, so a tip comes a little after.
    EXPECT_GE (shownAfter, 600.0) << "the tip came before the delay";
    EXPECT_EQ (under(), tipped);
    EXPECT_TRUE (tips->isOnDesktop());
    EXPECT_TRUE (tips->getScreenBounds().expanded (40).contains (*withTip)) << "beside the pointer";

    // Back where no tip is: it goes.
    moveTo (*withoutTip);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! tips->isVisible(); }, 3000));
}

/** Passes the syncer's requests on to the session and keeps a copy. */
struct SeenSyncRequests : velqa::SyncRequestSink
{
    SeenSyncRequests() : session (velqa::getSessionAudioProcessor())
    {
        velqa::Syncer::getInstance()->setRequestSink (this);
    }

    ~SeenSyncRequests() override { velqa::Syncer::getInstance()->setRequestSink (session); }

    bool postSyncRequest (const velqa::SyncRequest& request) override
    {
        posted.push_back (request);
        return session != nullptr && static_cast<velqa::SyncRequestSink*> (session)->postSyncRequest (request);
    }

    velqa::SessionAudioProcessor* session;
    std::vector<velqa::SyncRequest> posted;
};

TEST_F (MainEditor, TheFirstPadPressOfEachSamplerAlignsItWithItsOwnDeck)
{
    set (Key::syncLink, settings::PropertyValue (false));
    auto* session = velqa::getSessionAudioProcessor();
    ASSERT_NE (session, nullptr);

    // The collection's hot-sample lists, which keep what a pad takes from a deck.
    tracks_db::PartialHotSamples partialHotSamples;
    tracks_db::MemoryHotSamples memoryHotSamples;
    velqa::installHotSampleRowFactories (partialHotSamples, memoryHotSamples);

    // Decks A and B hold analysed tones, from which an empty pad takes its hot sample.
    velqa::MediaFormatManager::getInstance();
    const auto folder = home.getFile().getChildFile ("tracks");
    folder.createDirectory();

    for (int deck = 0; deck < 2; ++deck)
    {
        auto track = core::Ref<zindo::test::TestTrack> (new zindo::test::TestTrack (static_cast<std::uint64_t> (deck + 1)));
        const auto file = writeTone (folder.getChildFile ("tone" + juce::String (deck) + ".wav"), 20.0);
        track->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (file.getFullPathName()));
        track->setValue (lube::Id (54), lube::Value (juce::String ("EX")));
        auto* player = velqa::getPlayer (deck);
        ASSERT_NE (player, nullptr);
        player->getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return player->getLoadedTrack() == track && ! player->isLoading(); }, 10000));
    }

    const auto deckClock = [] (int deck) { return velqa::getPlayer (deck)->getAudioProcessor()->getBeatClock(); };
    const auto samplerClock = [session] (int sampler) { return static_cast<velqa::BeatClock*> (&session->getSampler (sampler)->getClock()); };
    ASSERT_NE (deckClock (0), deckClock (1));

    // Sampler 1: a click on its first pad, through the window's peer.
    auto* host = layout->getComponentById ("S1P1-Pad");
    ASSERT_NE (host, nullptr);
    ASSERT_TRUE (host->isShowing());
    auto* pad = velqa::getSamplePlayer (0, 0);
    ASSERT_NE (pad, nullptr);
    ASSERT_EQ (pad->getLoadedTrack(), nullptr);

    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = peer->globalToLocal (host->getScreenBounds().getCentre().toFloat());
    const auto click = [peer, at] (juce::ModifierKeys buttons) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };

    {
        SeenSyncRequests requests;
        click ({});
        click (juce::ModifierKeys::leftButtonModifier);
        click ({});
        ASSERT_EQ (requests.posted.size(), 1u);
        EXPECT_EQ (requests.posted[0].target, samplerClock (0));
        EXPECT_EQ (requests.posted[0].reference, deckClock (0)) << "sampler 1 goes with deck A";
        EXPECT_FALSE (requests.posted[0].tempoOnly);
    }

    EXPECT_NE (pad->getLoadedTrack(), nullptr) << "the pad took its sample from deck A";

    // Sampler 2: a controller's press of its first pad.
    auto* centre = zindo.getControlCenter();
    ASSERT_NE (centre, nullptr);
    {
        SeenSyncRequests requests;
        const control::ControlAddress pad1Control (control::ControlAddress::sampler, 2, 30);
        centre->perform (control::ControlCommand (pad1Control, control::ControlAction (control::ControlAction::setLogic, control::ControlValue::makeLogic (true))),
                         control::Modifiers());
        centre->perform (control::ControlCommand (pad1Control, control::ControlAction (control::ControlAction::setLogic, control::ControlValue::makeLogic (false))),
                         control::Modifiers());
        ASSERT_EQ (requests.posted.size(), 1u);
        EXPECT_EQ (requests.posted[0].target, samplerClock (1));
        EXPECT_EQ (requests.posted[0].reference, deckClock (1)) << "sampler 2 goes with deck B";
    }

    EXPECT_NE (velqa::getSamplePlayer (1, 0)->getLoadedTrack(), nullptr) << "the pad took its sample from deck B";

    // The hot samples leave their lists before the lists go.
    for (int sampler = 0; sampler < 2; ++sampler)
    {
        auto* taken = velqa::getSamplePlayer (sampler, 0);
        taken->unloadSample (nullptr, false, false);
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([taken] { return taken->getLoadedTrack() == nullptr; }, 5000));
    }
}

/** A plug-in manager whose plug-in has views in the skin: it notes when they leave and come
    back, with the state of the layout then; on coming back it may take zones out of the new
    skin, as a skin without them would be. */
struct PluginWithViews : velqa::PluginManager
{
    void removeGuiPatches() override { note ("views detached"); }

    void applyGuiPatches() override
    {
        note ("views reattached");

        if (auto* layout = maquillage::LayoutManager::getInstance())
            for (const auto& id : zonesToDrop)
                layout->removeChild (id, 0);
    }

    void note (const juce::String& what)
    {
        auto* layout = maquillage::LayoutManager::getInstance();
        log.add (what + (layout != nullptr && layout->areLayoutUpdatesSuspended() ? " (updates suspended)" : ""));
    }

    static PluginWithViews* get() { return dynamic_cast<PluginWithViews*> (velqa::PluginManager::getInstanceWithoutCreating()); }

    juce::StringArray log;
    juce::StringArray zonesToDrop;
};

/** Notes the skin's loads into the plug-in's log. */
struct LoadsNoted : maquillage::LayoutManagerListener
{
    explicit LoadsNoted (juce::StringArray& l) : log (l) {}
    void layoutAboutToLoad() override { log.add ("skin about to load"); }
    void layoutLoaded() override { log.add ("skin loaded"); }
    juce::StringArray& log;
};

/** The same editor, with a plug-in that shows views in the skin; put in place before the
    audio starts, as the manager is read on the audio thread. */
class MainEditorWithAPlugin : public MainEditor
{
protected:
    static void SetUpTestSuite()
    {
        MainEditor::SetUpTestSuite();
        velqa::PluginManager::setInstance (std::make_unique<PluginWithViews>());
    }

    static void TearDownTestSuite()
    {
        velqa::PluginManager::setInstance (nullptr);
        MainEditor::TearDownTestSuite();
    }
};

TEST_F (MainEditorWithAPlugin, AReloadTakesThePluginViewsOutAroundItAndSkipsTheZonesASkinLacks)
{
    auto* plugin = PluginWithViews::get();
    ASSERT_NE (plugin, nullptr);
    plugin->log.clear();
    plugin->zonesToDrop = { "hud", "fxLine" };
    LoadsNoted loads (plugin->log);
    layout->addListener (&loads);

    // Another look on the zones beforehand: after the reload they have the editor's again.
    static juce::LookAndFeel_V4 stray;

    for (const auto* id : { "toolbar", "session" })
        layout->getComponentById (id)->setLookAndFeel (&stray);

    ASSERT_TRUE (perform (ProgramEditor::reloadLayoutAndStyle));
    layout->removeListener (&loads);

    // Out before the skin goes, back once the new one is built, the updates held both times.
    const auto& log = plugin->log;
    ASSERT_EQ (log.size(), 5) << log.joinIntoString (" | ");
    EXPECT_EQ (log[0], "views detached (updates suspended)");
    EXPECT_EQ (log.indexOf ("skin about to load"), 1) << log.joinIntoString (" | ");
    EXPECT_EQ (log.indexOf ("skin loaded"), 3) << log.joinIntoString (" | ");
    EXPECT_EQ (log[4], "views reattached (updates suspended)");
    EXPECT_FALSE (layout->areLayoutUpdatesSuspended());

    // The zones the skin has get the editor's look and feel; the missing ones are passed over.
    for (const auto* id : { "hud", "fxLine" })
        EXPECT_EQ (layout->getComponentById (id), nullptr) << id;

    for (const auto* id : { "toolbar", "session" })
    {
        auto* zone = layout->getComponentById (id);
        ASSERT_NE (zone, nullptr) << id;
        EXPECT_NE (dynamic_cast<velqa::VelqaLookAndFeel*> (&zone->getLookAndFeel()), nullptr) << id;
        EXPECT_EQ (&zone->getLookAndFeel(), layout->getLookAndFeel()) << id;
    }

    EXPECT_TRUE (layout->getComponentById ("playPauseSlotA")->isShowing()) << "the desk is back in the new skin";
}

TEST_F (MainEditor, WithoutKioskModeTheSkinIsNotAskedForFullScreen)
{
    EXPECT_FALSE (layout->getExecutedScripts().contains ("toggleComponentState('fullscreen', true);"));
}

} // namespace

TEST_F (MainEditor, AFileDraggedFromTheDesktopFindsTheDeckDropZoneUnderThePointer)
{
    // A deck's drop zone lets the mouse through outside a drag inside the program, so the
    // desktop's drag, which finds its target by the mouse's hit test, reaches the editor, which
    // hands the files to the zone under the point: on the waveform lane and anywhere on the
    // deck's panel, whose buttons are the skin's blocks that take no files themselves.
    const juce::TemporaryFile track (".wav"), notes (".txt");
    ASSERT_TRUE (track.getFile().replaceWithText ("x") && notes.getFile().replaceWithText ("x"));
    const juce::StringArray audio { track.getFile().getFullPathName() }, text { notes.getFile().getFullPathName() };

    for (const auto* id : { "playerDropZoneA", "playerDropZoneB", "deckDropZoneA", "deckDropZoneB", "playPauseSlotA", "locator3-B" })
    {
        auto* host = layout->getComponentById (id);
        ASSERT_NE (host, nullptr) << id;
        const auto centre = editor->getLocalPoint (host, host->getLocalBounds().getCentre());
        auto* target = dynamic_cast<velqa::PlayerDropZone*> (editor->findFileDropTargetAt (centre, audio));
        ASSERT_NE (target, nullptr) << id;
        EXPECT_FALSE (target->hitTest (target->getWidth() / 2, target->getHeight() / 2)) << id << ": the mouse goes through";
        EXPECT_TRUE (target->getScreenBounds().contains (host->getScreenBounds().getCentre())) << id;
        EXPECT_TRUE (editor->isInterestedInFileDrag (audio));

        // A text file is taken by nothing there, and the deck says why.
        EXPECT_EQ (editor->findFileDropTargetAt (centre, text), nullptr) << id;
        EXPECT_TRUE (editor->whyFilesAreRefusedAt (centre, text).contains (notes.getFile().getFileName())) << id;
        EXPECT_TRUE (editor->whyFilesAreRefusedAt (centre, { home.getFile().getFullPathName() }).contains ("folder")) << id;
    }

    // Beside every deck, nothing takes the files.
    EXPECT_EQ (editor->findFileDropTargetAt ({ -10, -10 }, audio), nullptr);
    EXPECT_TRUE (editor->whyFilesAreRefusedAt ({ -10, -10 }, audio).startsWith ("Nothing here takes files"));
}
