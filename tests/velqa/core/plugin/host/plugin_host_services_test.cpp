#include "velqa/core/plugin/host/PluginLoader.h"

#include "FakePluginLog.h"
#include "pluginsdk/DeckNumbers.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "core/PrivateFolder.h"
#include "core/ProgramFile.h"
#include "maquillage/DataSourceRegistry.h"
#include "settings/PropertyEditor.h"
#include "media/AvWrapper.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "support/GuiTest.h"
#include "support/TestPlayerDeck.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/engine/main/ChannelFaderWithVuMeterAudioProcessor.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "vmod/AutoPlayController.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Keys = velqa::BrelvoxSettingsProvider;

juce::String fakeHostPath()
{
    return core::getProgramFile().getParentDirectory().getChildFile ("FakeHost.so").getFullPathName();
}

/** Knows every control of one family, as the plug-in object does once it registered them. */
struct FamilyControls : control::Controllable
{
    explicit FamilyControls (std::uint8_t familyByte) : family (familyByte) {}

    int getNumControls() const override { return 8; }
    bool getControlDescription (int index, control::ControlDescription& description) const override
    {
        description = control::ControlDescription (control::ControlAddress (family, 1, (std::uint8_t) (index + 1)),
                                                   "control " + juce::String (index + 1));
        description.direction = control::ControlDescription::output;
        return index >= 0 && index < 8;
    }
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const control::ControlAddress& address, control::ControlDescription&) const override
    {
        return address.getFamily() == family;
    }
    bool getValue (const control::ControlAddress& address, control::ControlValue&) const override
    {
        return address.getFamily() == family;
    }

    std::uint8_t family;
};

struct StateLog : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;
};

class HostServicesTest : public zindo::test::GuiTest
{
protected:
    HostServicesTest()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        fakeplugin::clearLog();
        store.registerProvider (provider);
        host().setProgramSettings (&store);
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.push_back (notice); });
    }
    ~HostServicesTest() override { stuff::setNoticeTeller ({}); }

    velqa::PluginShellHost& host() { return *loader.getHostObject(); }

    settings::SettingsManager store;
    Keys provider { 0 };
    control::ControlCenter centre;
    velqa::PluginLoader loader { fakeHostPath(), &centre };
    std::vector<stuff::Notice> notices;
};
} // namespace

TEST_F (HostServicesTest, NothingIsPublishedBeforeThePluginsControlsAreReady)
{
    StateLog log;
    FamilyControls video (0x0f);
    centre.setHead (&video);
    centre.registerControls (video);
    centre.addStateChangeListener (&log);

    host().publishControlNormal (0x0f, 1, 4, 0.25);
    host().publishControlLogic (0x0f, 1, 5, true);
    host().publishControlInteger (0x0f, 1, 6, 3);
    host().publishControlString (0x0f, 1, 7, "a");
    host().publishControlText (0x0f, 1, 8, "b");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (log.states.empty());

    host().controlsReady = true;
    host().publishControlNormal (0x0f, 1, 4, 0.25);
    host().publishControlString (0x0f, 1, 7, "é");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (log.states.size(), 2u);
    EXPECT_EQ (log.states[0].getAddress(), control::ControlAddress (0x0f, 1, 4));
    EXPECT_DOUBLE_EQ (log.states[0].getValue().getDouble(), 0.25);
    EXPECT_EQ (log.states[1].getValue().getText(), juce::String::fromUTF8 ("é"));
    centre.removeStateChangeListener (&log);
    centre.setHead (nullptr);
}

TEST_F (HostServicesTest, RecordSettingsForceAFormatOnlyWhenTheUserMayNotChoose)
{
    struct Case
    {
        bool enabled;
        const char* format;
        int forced;
    };
    // The forced format starts at 1 ("AIFF") in each case, so "left alone" shows.
    const Case cases[] = {
        { true, "OGG", 1 }, { false, "", 1 }, { false, "  ", 1 }, { false, "FLAC", 3 }, { false, "OGG", 2 },
        { false, "WAV", 0 }, { false, "MP3", 0 }, { false, " AIFF ", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.enabled ? "true, \"" : "false, \"") + c.format + "\"");
        store.setProperty (Keys::recAudioFormatIsForcedTo, settings::PropertyValue (1));
        store.setProperty (Keys::recAudioFormatIsEnabledToUser, settings::PropertyValue (! c.enabled));

        host().setRecordSettings (c.enabled, c.format);
        EXPECT_EQ (store.getProperty (Keys::recAudioFormatIsForcedTo).getInt(), c.forced);
        EXPECT_EQ (store.getProperty (Keys::recAudioFormatIsEnabledToUser).getBool(), c.enabled);
        EXPECT_EQ (host().isRecordFormatEnabledToUser(), c.enabled);
    }
}

TEST_F (HostServicesTest, TheUserGetsTheRecordingFormatBackWhenTheHostObjectGoes)
{
    auto second = std::make_unique<velqa::PluginLoader> (fakeHostPath(), &centre);
    second->getHostObject()->setProgramSettings (&store);
    second->getHostObject()->setRecordSettings (false, "OGG");
    ASSERT_FALSE (store.getProperty (Keys::recAudioFormatIsEnabledToUser).getBool());

    second.reset();
    EXPECT_TRUE (store.getProperty (Keys::recAudioFormatIsEnabledToUser).getBool());
}

TEST_F (HostServicesTest, AVideoDriverErrorIsToldAndVideoStaysOffAtTheNextStart)
{
    store.setProperty (Keys::activateVideo, settings::PropertyValue (true));
    host().reportVideoDriverError();

    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].title, "Video Driver Error");
    EXPECT_EQ (notices[0].text, "Failed to load plugin: Video Driver Error");
    EXPECT_FALSE (store.getProperty (Keys::activateVideo).getBool());

    // What is saved now is what the next start reads.
    juce::PropertySet saved;
    store.storeTo (saved);
    settings::SettingsManager nextStart;
    Keys nextProvider { 0 };
    nextStart.registerProvider (nextProvider);
    nextStart.loadFrom (saved);
    EXPECT_FALSE (nextStart.getProperty (Keys::activateVideo).getBool());
}

TEST_F (HostServicesTest, TheCodecLockIsTheWrappersOneLock)
{
    auto* first = host().getCodecLock();
    auto* wrapper = &ffmpegutils::AvWrapper::getInstance();
    auto* second = host().getCodecLock();

    EXPECT_EQ (first, second);
    EXPECT_EQ (first, &ffmpegutils::AvWrapper::getOpenLock());
    EXPECT_EQ (wrapper, &ffmpegutils::AvWrapper::getInstance());
    // Recursive, as the wrapper takes it again inside its own calls.
    const std::lock_guard<std::recursive_mutex> outer (*first);
    const std::lock_guard<std::recursive_mutex> inner (*second);
}

TEST_F (HostServicesTest, TheNameDialogLeftWithEscapeGivesAnEmptyText)
{
    struct Case
    {
        juce::KeyPress key;
        juce::String expected;
    };
    for (const auto& c : { Case { juce::KeyPress (juce::KeyPress::escapeKey), "" },
                           Case { juce::KeyPress (juce::KeyPress::returnKey), "typed name" } })
    {
        SCOPED_TRACE (c.expected);
        bool found = false;
        // Typed and answered from the message loop the dialog runs.
        juce::MessageManager::callAsync ([&found, key = c.key] {
            auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            if (window == nullptr)
                return;
            found = window->getTextEditor ("NameEditor") != nullptr
                    && window->getTextEditorContents ("NameEditor") == "default";
            window->getTextEditor ("NameEditor")->setText ("typed name");
            static_cast<juce::Component*> (window)->keyPressed (key);
        });

        juce::String result ("before");
        EXPECT_EQ (host().showTextInputDialog (&result, 1, "Preset", "Name the preset", "default"), &result);
        EXPECT_TRUE (found);
        EXPECT_EQ (result, c.expected);
    }
}

TEST_F (HostServicesTest, ImagesAndMonitors)
{
    const auto image = host().createImage (juce::Image::ARGB, 8, 4, true, 0);
    EXPECT_EQ (image.getWidth(), 8);
    EXPECT_EQ (image.getHeight(), 4);
    EXPECT_EQ (image.getPixelAt (3, 2), juce::Colour (0x00000000));
    EXPECT_FALSE (host().createImage (juce::Image::ARGB, 0, 4, true, 0).isValid());
    EXPECT_GE (host().getMonitorCount(), 1);
}

TEST_F (HostServicesTest, TheMixersFadersAndCrossfaderAsThePluginReadsAndSetsThem)
{
    velqa::DJMixerAudioProcessor mixer;
    host().setMixer (&mixer);
    for (int channel = 0; channel < 4; ++channel)
        host().setChannelFader (channel, mixer.getChannelFader (channel + 1));

    host().setChannelVolume (1, 0.3f);
    float level = -1.0f;
    host().getChannelVolume (1, &level);
    EXPECT_FLOAT_EQ (level, 0.3f);
    EXPECT_FLOAT_EQ (mixer.getChannelFader (2)->getLevel (true), 0.3f);
    host().getChannelVolume (4, &level);
    EXPECT_FLOAT_EQ (level, 0.0f) << "no fifth fader";

    mixer.setCrossfader (0.25f, 0.75f, 0.6f, false);
    float left = -1, right = -1, position = -1;
    host().getCrossfaderGains (&left, &right, &position);
    EXPECT_FLOAT_EQ (left, 0.25f);
    EXPECT_FLOAT_EQ (right, 0.75f);
    EXPECT_FLOAT_EQ (position, 0.6f);

    velqa::setAutomaticPlaybackActive (true);
    EXPECT_TRUE (host().isAutoPlayActive());
    velqa::setAutomaticPlaybackActive (false);
    EXPECT_FALSE (host().isAutoPlayActive());

    host().setConnected (false, true);
    EXPECT_EQ (host().getMixer(), nullptr);
    EXPECT_EQ (host().getChannelFader (0), nullptr);
}

// The plug-in hears which mixer channel each effect unit takes: both when it is handed the mixer
// and at every change, in the numbers of the boundary's one header.
TEST_F (HostServicesTest, EachEffectUnitsChannelIsToldToThePlugin)
{
    using namespace pluginsdk;
    velqa::DJMixerAudioProcessor mixer;
    const int secondUnit = fxunit::first + 1;
    mixer.setFxChannel (mixerchannel::first + 1, secondUnit);
    fakeplugin::clearLog();

    host().setMixer (&mixer);
    const auto told = [] (int channel, int unit) { return "fxInputChanged " + std::to_string (channel) + " " + std::to_string (unit); };
    EXPECT_EQ (fakeplugin::takeLog(), (std::vector<std::string> { told (mixer.getFxChannel (fxunit::first), fxunit::first),
                                                                 told (mixerchannel::first + 1, secondUnit) }));

    mixer.setFxChannel (mixerchannel::first + 3, fxunit::first);
    mixer.setFxChannel (mixerchannel::master, secondUnit);
    EXPECT_EQ (fakeplugin::takeLog(), (std::vector<std::string> { told (mixerchannel::first + 3, fxunit::first),
                                                                 told (mixerchannel::master, secondUnit) }));

    // Disconnected, it hears nothing more.
    host().setConnected (false, true);
    fakeplugin::takeLog();
    mixer.setFxChannel (mixerchannel::first, fxunit::first);
    EXPECT_TRUE (fakeplugin::takeLog().empty());
}

namespace
{
/** The alias table of the controls a test names. */
struct Aliases : control::AliasTranslator
{
    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override
    {
        const int index = known.indexOf (alias);
        if (index < 0)
            return false;
        address = control::ControlAddress (0x0f, 1, (std::uint8_t) (index + 1));
        return true;
    }
    juce::String getAliasForAddress (const control::ControlAddress&) const override { return {}; }
    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String&, const control::ControlAddress&) override {}
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override {}

    juce::StringArray known;
};
} // namespace

TEST_F (HostServicesTest, MappingsOfTheVideoOnlyControlsAreToldToThePlugin)
{
    const juce::String crossfade = "fam(Video)[0x1].VideoOnlyCrossFade";
    const juce::String fade = "fam(Video)[0x1].VideoOnlyVolumeFade";
    struct Case
    {
        const char* what;
        juce::StringArray bound;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases {
        { "neither", {}, {} },
        { "the crossfade", { crossfade }, { "videoCrossfaderMapped" } },
        { "fader C", { fade + "C" }, { "videoVolumesMapped" } },
        { "faders A and D: told once", { fade + "A", fade + "D" }, { "videoVolumesMapped" } },
        { "both kinds", { fade + "B", crossfade }, { "videoCrossfaderMapped", "videoVolumesMapped" } },
    };

    Aliases aliases;
    aliases.known = { crossfade, fade + "A", fade + "B", fade + "C", fade + "D" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<juce::String> asked;
        fakeplugin::takeLog();
        host().scanVideoOnlyControls (aliases, [&] (const control::ControlAddress& address) {
            const auto alias = aliases.known[address.getControl() - 1];
            asked.push_back (alias);
            return c.bound.contains (alias);
        });
        EXPECT_EQ (fakeplugin::takeLog(), c.told);
    }

    // An alias that does not translate is not asked about.
    aliases.known = { fade + "D" };
    int askedCount = 0;
    host().scanVideoOnlyControls (aliases, [&] (const control::ControlAddress&) { return ++askedCount > 0; });
    EXPECT_EQ (askedCount, 1);
    EXPECT_EQ (fakeplugin::takeLog(), (std::vector<std::string> { "videoVolumesMapped" }));
}

namespace
{
/** The program's side of the two application commands the settings page hears, with the tab
    the page shows at each. */
struct PageCommands : control::Controllable
{
    int getNumControls() const override { return 2; }
    bool getControlDescription (int index, control::ControlDescription& description) const override
    {
        if (index < 0 || index > 1)
            return false;
        const auto id = (std::uint32_t) (index == 0 ? velqa::PluginShellHost::settingsRebuildStarts
                                                     : velqa::PluginShellHost::settingsRebuildEnds);
        description = control::ControlDescription (control::ControlAddress::makeApplication (id), "page command");
        return true;
    }
    bool perform (const control::ControlCommand& command, const control::Modifiers&) override
    {
        heard.push_back ({ (int) command.getAddress().getPayloadWord(), page != nullptr ? page->getCurrentTabIndex() : -2 });
        return true;
    }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const control::ControlAddress& address, control::ControlDescription& description) const override
    {
        for (int i = 0; i < 2; ++i)
            if (getControlDescription (i, description) && description.address == address)
                return true;
        return false;
    }
    bool getValue (const control::ControlAddress&, control::ControlValue&) const override { return false; }

    juce::TabbedComponent* page = nullptr;
    std::vector<std::pair<int, int>> heard;
};
} // namespace

TEST_F (HostServicesTest, ASettingRebuiltWhileThePageShowsATabIsFramedByTheTwoCommands)
{
    PageCommands commands;
    centre.setHead (&commands);
    centre.registerControls (commands);
    host().loadSettingsText ({});
    host().getSettingsManager().setProperty (0x2001, settings::PropertyValue (77));

    // Without the page: the setting is made again, nothing is sent.
    EXPECT_FALSE (host().hasPluginSettings());
    host().rebuildSettings (0x2001);
    EXPECT_TRUE (commands.heard.empty());
    EXPECT_EQ (host().getSettingsManager().getProperty (0x2001).getInt(), 77);

    juce::TabbedComponent page (juce::TabbedButtonBar::TabsAtTop);
    for (const char* name : { "General", "Mixer", "Titler" })
        page.addTab (name, juce::Colours::grey, new juce::Component(), true);
    page.setCurrentTabIndex (2);
    commands.page = &page;
    host().setSettingsPage (&page);
    EXPECT_TRUE (host().hasPluginSettings());

    host().rebuildSettings (0x2001);
    const std::vector<std::pair<int, int>> expected { { 131138, 2 }, { 131137, 2 } };
    EXPECT_EQ (commands.heard, expected);
    EXPECT_EQ (page.getCurrentTabIndex(), 2);
    EXPECT_TRUE (host().getSettingsManager().hasProperty (0x2001));
    EXPECT_EQ (host().getSettingsManager().getDescriptor (0x2001).getName(), "fake setting 1");

    host().setSettingsPage (nullptr);
    centre.setHead (nullptr);
}

TEST_F (HostServicesTest, AnUnregisteredControlIsForgottenAndNoLongerPublished)
{
    StateLog log;
    FamilyControls video (0x0f);
    centre.setHead (&video);
    centre.registerControls (video);
    centre.addStateChangeListener (&log);
    host().controlsReady = true;

    control::ControlDescription description;
    ASSERT_TRUE (centre.describe (control::ControlAddress (0x0f, 1, 4), description));
    host().unregisterControl (control::ControlAddress (0x0f, 1, 4));
    // An address the centre never knew changes nothing.
    host().unregisterControl (control::ControlAddress (0x0e, 9, 9));

    EXPECT_FALSE (centre.describe (control::ControlAddress (0x0f, 1, 4), description));
    EXPECT_TRUE (centre.describe (control::ControlAddress (0x0f, 1, 5), description));

    host().publishControlNormal (0x0f, 1, 4, 0.5);
    host().publishControlNormal (0x0f, 1, 5, 0.5);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (log.states.size(), 1u);
    EXPECT_EQ (log.states[0].getAddress(), control::ControlAddress (0x0f, 1, 5));

    centre.removeStateChangeListener (&log);
    centre.setHead (nullptr);
}

TEST_F (HostServicesTest, EditorsFoldersAndLevelsThePluginIsHanded)
{
    std::unique_ptr<settings::PropertyEditor> tick (host().createBoolPropertyEditor());
    auto* box = dynamic_cast<settings::BoolPropertyEditor*> (tick.get());
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->getButtonText().isEmpty());

    std::unique_ptr<settings::PropertyEditor> list (host().createListPropertyEditor ({ "one", "two" }));
    auto* choices = dynamic_cast<settings::ListPropertyEditor*> (list.get());
    ASSERT_NE (choices, nullptr);
    EXPECT_EQ (choices->getItems(), (juce::StringArray { "one", "two" }));

    // The user's private folder, the same object every time; never the shared /tmp.
    const auto& folder = host().getTempDirectory();
    EXPECT_EQ (&folder, &host().getTempDirectory());
    EXPECT_EQ (folder, core::getPrivateTemporaryFolder());
    EXPECT_NE (folder, juce::File::getSpecialLocation (juce::File::tempDirectory));

    EXPECT_EQ (host().getDataSourceRegistry(), maquillage::DataSourceRegistry::getInstance());

    // Without a mixer, and for a level that does not exist, the levels are 0.
    EXPECT_EQ (host().getAudioEnvelopeLevel (0), 0.0);
    velqa::DJMixerAudioProcessor mixer;
    host().setMixer (&mixer);
    EXPECT_EQ (host().getAudioEnvelopeLevel (0), mixer.getFxInputLevel (1));
    EXPECT_EQ (host().getAudioEnvelopeLevel (1), mixer.getFxInputLevel (2));
    EXPECT_EQ (host().getAudioEnvelopeLevel (2), 0.0);
    EXPECT_EQ (host().getAudioEnvelopeLevel (-1), 0.0);
    host().setMixer (nullptr);
}

TEST_F (HostServicesTest, UnderSecurityModeAPlayingDeckTakesOnlyVideoWhileThePluginShowsNoneOnItAndTheDropQuestionsAgree)
{
    velqa::SessionDecks decks;
    auto& deckA = *decks.getPlayer (0);
    deckA.followSettings (store);

    struct Case
    {
        const char* what;
        bool security, playing;
        int videoInUse;
        bool audio, video;
    };
    const Case cases[] = {
        { "security off, playing", false, true, 1, true, true },
        { "security on, idle", true, false, 1, true, true },
        { "security on, playing", true, true, 0, false, true },
        { "security on, playing, video shown on deck A", true, true, 1, false, false },
        { "security on, playing, video shown on deck B only", true, true, 2, false, true },
    };
    for (const auto& c : cases)
    {
        store.setProperty (Keys::securityMode, settings::PropertyValue (c.security));
        // A deck without an engine is idle; the test engine plays its sine.
        zindo::test::TestPlayerDeck engine (0);
        if (c.playing)
        {
            deckA.setAudioProcessor (&engine);
            engine.play (440.0, 0.1f);
        }
        fakeplugin::setAnswer ("videoInUse", c.videoInUse);

        EXPECT_EQ (host().canReplaceDeckAMedia (false), c.audio) << c.what;
        EXPECT_EQ (host().canReplaceDeckAMedia (true), c.video) << c.what;

        // The skin's drop questions give the same answers for deck A, and no for any other
        // context; automatic playback says no to both.
        velqa::MusicDropRequest audioDrop (host());
        velqa::VideoDropRequest videoDrop (host());
        EXPECT_EQ (audioDrop.answer ("playerA"), c.audio) << c.what;
        EXPECT_EQ (videoDrop.answer ("playerA"), c.video) << c.what;
        EXPECT_EQ (videoDrop.answer ("playerB"), host().canReplaceDeckBMedia (true)) << c.what;
        EXPECT_FALSE (videoDrop.answer ("playerC")) << c.what;
        EXPECT_FALSE (videoDrop.answer ({})) << c.what;
        vmod::AutoPlayController::getInstance()->setActiveForTesting (true);
        EXPECT_TRUE (host().isAutoPlayActive()) << c.what;
        EXPECT_FALSE (audioDrop.answer ("playerA")) << c.what;
        EXPECT_FALSE (videoDrop.answer ("playerA")) << c.what;
        vmod::AutoPlayController::getInstance()->setActiveForTesting (false);

        deckA.setAudioProcessor (nullptr);
    }

    fakeplugin::setAnswer ("videoInUse", 0);
    deckA.stopFollowingSettings();
}
