// The quit request and the editor's closing preparation, in this process: a product object with
// a settings store, a recording control centre, a session desk and a scripted quit question.

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "core/StandInLog.h"
#include "program/CollectionInput.h"
#include "program/ZindoReleaseProgram.h"
#include "program/ui/ProgramEditor.h"
#include "settings/SettingsFile.h"
#include "support/ScopedEnvironment.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/engine/player/CallLog.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/player/DevicePanel.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/RekordboxExport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

using brelvox::ProgramEditor;
using control::ControlAction;
using control::ControlValue;

struct PublishedStates : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;
};

class RecordingControlCenter : public control::ControlCenter
{
public:
    using control::ControlCenter::perform;

    bool perform (const control::ControlCommand& command, const control::Modifiers& modifierState) override
    {
        performed.push_back (command);
        return control::ControlCenter::perform (command, modifierState);
    }

    // Stands for the views that take part in the command the quit sends before the decks eject.
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override
    {
        control::ControlCenter::getCommandInfo (commandId, info);

        if (commandId == 0x20042)
            info.flags &= ~juce::ApplicationCommandInfo::isDisabled;
    }

    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override
    {
        invokedCommands.add (invocation.commandID);
        return true;
    }

    std::vector<control::ControlCommand> performed;
    juce::Array<juce::CommandID> invokedCommands;
};

class TestZindo : public ZindoReleaseProgram
{
public:
    using Program::setControlCenter;
    using Program::setSettingsManager;

    ProgramEditor& createEditor()
    {
        mainEditor = std::make_unique<ProgramEditor> (*this, nullptr);
        return *mainEditor;
    }

    void deleteEditor() { mainEditor.reset(); }
};

struct Question
{
    juce::String title;
    juce::String message;
};

class QuitTest : public ::testing::Test
{
public:
    QuitTest()
    {
        home.getFile().createDirectory();
        environment.set ("HOME", home.getFile().getFullPathName().toRawUTF8());
        // The quit's order holds on the Silent device, whatever sound server runs here.
        environment.set ("ZINDO_SILENT_AUDIO", "1");

        auto settings = zindo.createSettings();
        store = settings.get();
        velqa::BrelvoxSettingsProvider brelvoxSettings (0);
        store->registerProvider (brelvoxSettings);
        tracks::TracksSettingsProvider trackSettings;
        store->registerProvider (trackSettings);
        zindo.setSettingsManager (std::move (settings));
        set (velqa::BrelvoxSettingsProvider::securityMode, false);

        auto recordingCentre = std::make_unique<RecordingControlCenter>();
        centre = recordingCentre.get();
        zindo.setControlCenter (std::move (recordingCentre));

        ProgramEditor::setQuitQuestion ([this] (const juce::String& title, const juce::String& message) {
            questions.push_back ({ title, message });

            if (duringQuestion)
                duringQuestion();

            return answer;
        });

        core::clearStandInCalls();
        velqa::getStandInCallLog().clear();
    }

    ~QuitTest() override
    {
        ProgramEditor::setQuitQuestion (nullptr);
        // As the program ends: the window goes before the settings and the control centre.
        zindo.deleteEditor();
        zindo.setControlCenter (nullptr);
        zindo.setSettingsManager (nullptr);
    }

    void set (int key, bool value) { store->setProperty (key, settings::PropertyValue (value)); }

    /** The decks' and preview's ejects, in order. */
    juce::StringArray ejects() const
    {
        juce::StringArray lines;

        for (const auto& line : velqa::getStandInCallLog())
            if (line.endsWith ("unloadTrack") || line.endsWith ("unload"))
                lines.add (line);

        return lines;
    }

    juce::TemporaryFile home;
    zindo::test::ScopedEnvironment environment;
    juce::ScopedJuceInitialiser_GUI juce;
    TestZindo zindo;
    settings::SettingsFile* store = nullptr;
    RecordingControlCenter* centre = nullptr;
    velqa::SessionDecks desk;

    std::vector<Question> questions;
    bool answer = true;
    std::function<void()> duringQuestion;
};

const juce::StringArray allEjects { "PreviewPlayer: unload", "Player A: unloadTrack", "Player B: unloadTrack",
                                    "Player C: unloadTrack", "Player D: unloadTrack" };

} // namespace

//==============================================================================
TEST_F (QuitTest, WithoutAnEditorAQuitIsAlwaysGranted)
{
    set (velqa::BrelvoxSettingsProvider::securityMode, true);
    desk.getPlayer (0)->setBusy (true);

    EXPECT_TRUE (zindo.requestQuit (false));
    EXPECT_TRUE (questions.empty());
    EXPECT_TRUE (ejects().isEmpty());
}

TEST_F (QuitTest, AnIdleProgramQuitsWithoutAQuestionAndStopsEverythingInOrder)
{
    auto& editor = zindo.createEditor();
    const int exportsBefore = vmod::getRekordboxExportCount();
    ASSERT_NE (velqa::AudioIO::getInstance(), nullptr);
    core::clearStandInCalls();

    ASSERT_TRUE (zindo.requestQuit (false));

    EXPECT_TRUE (questions.empty());
    EXPECT_TRUE (editor.isQuitInProgress()) << "the agreed quit stays in progress until the program ends";
    EXPECT_EQ (vmod::getRekordboxExportCount(), exportsBefore) << "\"Export rkb at shutdown\" is off";
    EXPECT_EQ (centre->invokedCommands, juce::Array<juce::CommandID> { 0x20042 });
    EXPECT_EQ (ejects(), allEjects);

    // The skin saves first; plug-ins stop before the decks eject, the engine loses its callback,
    // they unload, and the skin saves again what the closing changed.
    EXPECT_EQ (core::getStandInCalls(), (juce::StringArray { "maquillage::LayoutManager::saveSettings", "velqa::PluginManager::stopPlugins",
                                                             "velqa::AudioIO::setCallback none", "velqa::PluginManager::unloadPlugins true",
                                                             "maquillage::LayoutManager::saveSettings" }));
}

TEST_F (QuitTest, SecurityModeOrAnythingPlayingAsksAndNoKeepsTheProgramRunning)
{
    struct Case
    {
        const char* what;
        std::function<void (QuitTest&)> arrange;
    };

    const Case cases[] = {
        { "Security Mode", [] (QuitTest& t) { t.set (velqa::BrelvoxSettingsProvider::securityMode, true); } },
        { "deck D playing", [] (QuitTest& t) { t.desk.getPlayer (3)->setBusy (true); } },
        { "a pad of sampler 2 playing", [] (QuitTest& t) { t.desk.getSamplePlayer (1, 7)->setBusy (true); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& editor = zindo.createEditor();
        set (velqa::BrelvoxSettingsProvider::securityMode, false);
        for (int deck = 0; deck < 4; ++deck)
            desk.getPlayer (deck)->setBusy (false);
        desk.getSamplePlayer (1, 7)->setBusy (false);
        c.arrange (*this);

        questions.clear();
        velqa::getStandInCallLog().clear();
        answer = false;

        EXPECT_FALSE (zindo.requestQuit (false));
        ASSERT_EQ (questions.size(), 1u);
        EXPECT_EQ (questions[0].title, "Quit Zindo?");
        EXPECT_EQ (questions[0].message, "") << "no task runs";
        EXPECT_FALSE (editor.isQuitInProgress());
        EXPECT_TRUE (ejects().isEmpty());

        // Asked again, "Yes" quits.
        answer = true;
        EXPECT_TRUE (zindo.requestQuit (false));
        EXPECT_EQ (questions.size(), 2u);
        EXPECT_EQ (ejects(), allEjects);
    }
}

TEST_F (QuitTest, ASecondRequestWhileTheQuestionIsOpenIsRefused)
{
    auto& editor = zindo.createEditor();
    set (velqa::BrelvoxSettingsProvider::securityMode, true);

    std::optional<bool> second;
    duringQuestion = [&] { second = zindo.requestQuit (true); };

    EXPECT_TRUE (zindo.requestQuit (false));
    ASSERT_TRUE (second.has_value());
    EXPECT_FALSE (*second);
    EXPECT_EQ (questions.size(), 1u);
    EXPECT_EQ (ejects(), allEjects) << "only the first request stopped the decks";
    EXPECT_TRUE (editor.isQuitInProgress());
}

TEST_F (QuitTest, AForcedRequestNeverAsksButStillStopsEverythingAndExports)
{
    zindo.createEditor();
    set (velqa::BrelvoxSettingsProvider::securityMode, true);
    set (tracks::TracksSettingsProvider::exportRekordboxAtShutdown, true);
    desk.getPlayer (0)->setBusy (true);
    answer = false;
    const int exportsBefore = vmod::getRekordboxExportCount();

    EXPECT_TRUE (zindo.requestQuit (true));

    EXPECT_TRUE (questions.empty());
    EXPECT_EQ (vmod::getRekordboxExportCount(), exportsBefore + 1);
    EXPECT_EQ (centre->invokedCommands, juce::Array<juce::CommandID> { 0x20042 });
    EXPECT_EQ (ejects(), allEjects);
    EXPECT_TRUE (desk.getPlayer (0)->isIdle());
}

TEST (QuitMessage, RunningTasksAreCountedByKindWithoutTheArtworkRetrievals)
{
    struct Case
    {
        juce::StringArray lines;
        juce::String expected;
    };

    const Case cases[] = {
        { {}, "" },
        { { "Track Artwork Retrieval;", "Album Artwork Retrieval;Cover" }, "" },
        { { "Track Artwork Retrieval;", "Album Artwork Retrieval;", "Track Analysis;Beat grid" },
          "Stop background task: \n(1) Track Analysis running.\n" },
        { { "Track Analysis;a", "Track Analysis;b", "Track Analysis" }, "Stop background task: \n(3) Track Analysis running.\n" },
        { { "Library Import;1", "Track Analysis;2", "Library Import;3" },
          "Stop background tasks: \n(2) Library Import running.\n(1) Track Analysis running.\n" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ProgramEditor::describeRunningTasks (c.lines), c.expected) << c.lines.joinIntoString ("|");
}

TEST_F (QuitTest, ClosingTurnsThePanelsOutputsAndTheMastersAndChannelsABMetersOff)
{
    auto& editor = zindo.createEditor();
    // The desk's mixer panel, as the session desk enters it in the session record.
    velqa::DefaultMixerSkin mixerSkin;
    velqa::MixerComponent mixer (velqa::getDJMixerAudioProcessor(), std::uint8_t { 1 }, mixerSkin, store);
    velqa::getSessionState().mixer = &mixer;
    struct Forget
    {
        ~Forget() { velqa::getSessionState().mixer = nullptr; }
    } forget;
    velqa::DevicePanel deckPanel ("Deck A");
    velqa::DevicePanel samplerPanel ("Sampler 1");

    // The mixer panel registered as the session desk registers it, so that its states are
    // published.
    ASSERT_EQ (editor.getMixerPanel(), &mixer);
    centre->registerControls (mixer);
    centre->setHead (&mixer);
    PublishedStates published;
    centre->addStateChangeListener (&published);
    core::clearStandInCalls();

    editor.prepareForClosing();
    centre->removeStateChangeListener (&published);
    centre->setHead (nullptr);

    // The skin's layout is hidden first.
    const auto calls = core::getStandInCalls();
    ASSERT_GE (calls.size(), 4);
    EXPECT_EQ (calls[0], "maquillage::LayoutManager::hideLayout");
    EXPECT_EQ (calls[1], "velqa::DevicePanel::resetOutputs Deck A");
    EXPECT_EQ (calls[2], "velqa::DevicePanel::resetOutputs Sampler 1");
    EXPECT_EQ (calls[3], "velqa::MixerComponent::resetOutputs");

    std::vector<control::ControlState> expected;

    for (const char* name : { "MasterClip", "MasterClipLeft", "MasterClipRight" })
        expected.emplace_back (mixer.getControlAddress (name), ControlValue::makeLogic (false));

    for (const char* name : { "MasterMeter", "MasterMeterLeft", "MasterMeterRight", "ChannelAMeter", "ChannelAMeterLeft",
                              "ChannelAMeterRight", "ChannelBMeter", "ChannelBMeterLeft", "ChannelBMeterRight" })
        expected.emplace_back (mixer.getControlAddress (name), ControlValue::makeNormal (0.0));

    ASSERT_EQ (published.states.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& address = published.states[i].getAddress();
        EXPECT_EQ (address, expected[i].getAddress());
        EXPECT_EQ (address.getFamily(), mixer.getDeviceFamily());
        EXPECT_EQ (address.getInstance(), mixer.getDeviceInstance());
        EXPECT_TRUE (published.states[i].getValue().equals (expected[i].getValue()));
    }

    for (const char* untouched : { "ChannelCMeter", "ChannelDMeterRight" })
        for (const auto& state : published.states)
            EXPECT_NE (state.getAddress(), mixer.getControlAddress (untouched)) << untouched;
}
