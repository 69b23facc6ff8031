#include "FakeDeviceType.h"
#include "RecordingCallback.h"
#include "ScriptedValidator.h"

#include "velqa/core/audio/JackAudioIODevice.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "power/PowerMonitor.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

using velqa::VelqaAudioDeviceManager;
using zindo::test::FakeDeviceType;
using zindo::test::ScriptedValidator;

namespace
{

using Silent = velqa::SilentAudioIODeviceType;

/** A manager over the given types, validators and presets (none unless given). */
struct Manager
{
    explicit Manager (std::function<void (juce::OwnedArray<juce::AudioIODeviceType>&)> types,
                      std::vector<velqa::AudioDeviceValidator*> validatorList = {})
        : validators (std::move (validatorList)), manager (std::move (types), &validators)
    {
        manager.setPresetList (&presets);
    }

    velqa::AudioDevicePresetList presets;
    std::vector<velqa::AudioDeviceValidator*> validators;
    VelqaAudioDeviceManager manager;
};

void silentOnly (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    types.add (new Silent ({ 6, 8, velqa::SilentAudioIODevice::Mode::manual }));
}

VelqaAudioDeviceManager::Setup setupFor (const juce::String& name, const juce::String& typeName = {})
{
    VelqaAudioDeviceManager::Setup setup;
    setup.outputDeviceName = name;
    setup.deviceTypeName = typeName;
    return setup;
}

} // namespace

// The system's device types; no validators, so that the cards' singletons are left to their
// own tests.
std::vector<velqa::AudioDeviceValidator*> noValidators;

TEST (DeviceManager, OffersAlsaTheProgramsJackAndSilentLast)
{
    zindo::test::ScopedEnvironment environment;
    environment.set ("ZINDO_SILENT_AUDIO", nullptr);
    VelqaAudioDeviceManager manager ({}, &noValidators);
    juce::StringArray names;

    for (auto* type : manager.getAvailableDeviceTypes())
        names.add (type->getTypeName());

    EXPECT_EQ (names, (juce::StringArray { "ALSA", "JACK", "Silent" }));
    EXPECT_NE (dynamic_cast<velqa::JackAudioIODeviceType*> (manager.getAvailableDeviceTypes()[1]), nullptr)
        << "the program's own JACK type, not JUCE's";
}

TEST (DeviceManager, AnEnvironmentSwitchLeavesOnlyTheSilentType)
{
    zindo::test::ScopedEnvironment environment;
    environment.set ("ZINDO_SILENT_AUDIO", "1");
    VelqaAudioDeviceManager manager ({}, &noValidators);

    ASSERT_EQ (manager.getAvailableDeviceTypes().size(), 1);
    EXPECT_EQ (manager.getAvailableDeviceTypes()[0]->getTypeName(), "Silent");
}

TEST (DeviceManager, WithoutAUsableDeviceInitialisingOpensTheSilentDevice)
{
    // A type that lists nothing stands for a machine without a sound card, whatever this one has.
    Manager m ([] (auto& types) {
        types.add (new FakeDeviceType ("ALSA", {}));
        types.add (new Silent ({ 6, 8, velqa::SilentAudioIODevice::Mode::manual }));
    });
    const auto error = m.manager.initialiseDevices (6, 8);

    EXPECT_EQ (error, "");
    auto* device = m.manager.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "Silent Device");
    EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 6);
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 8);
}

TEST (DeviceManager, ListIndexesCountOverEveryTypeFromOne)
{
    Manager m ([] (auto& types) {
        types.add (new FakeDeviceType ("First", { "A", "B", "C" }));
        types.add (new FakeDeviceType ("Second", { "D", "E" }));
        types.add (new FakeDeviceType ("Empty", {}));
    });
    auto& manager = m.manager;

    EXPECT_EQ (manager.getDeviceItemNumber ("First", "A"), 1);
    EXPECT_EQ (manager.getDeviceItemNumber ("Second", "E"), 5);
    EXPECT_EQ (manager.getDeviceItemNumber ("Second", "A"), -1);
    EXPECT_EQ (manager.getDeviceItemNumber ("Nowhere", "A"), -1);
    EXPECT_EQ (manager.getTypeNameForItemNumber (5), "Second");
    EXPECT_EQ (manager.getTypeNameForItemNumber (3), "First");
    EXPECT_EQ (manager.getTypeNameForItemNumber (6), "");
    EXPECT_EQ (manager.getTypeNameForItemNumber (0), "");

    VelqaAudioDeviceManager::DeviceLists lists;
    manager.getDeviceTypesAndNames (lists);
    ASSERT_EQ (lists.size(), 2u);   // a type without devices has no entry
    EXPECT_EQ (manager.getAllDeviceNames(), (juce::StringArray { "A", "B", "C", "D", "E" }));
    EXPECT_EQ (manager.getDeviceNamesOfType ("Second"), (juce::StringArray { "D", "E" }));

    auto* empty = dynamic_cast<FakeDeviceType*> (manager.getAvailableDeviceTypes()[2]);
    const int scans = empty->scans;
    manager.rescanDeviceTypes();
    EXPECT_EQ (empty->scans, scans + 1);
}

TEST (DeviceManager, SupersededDevicesAreHiddenOnlyWhileTheirAlternativeIsListed)
{
    const velqa::AudioDevicePreset q58 ("ASIO", "Brelvox ASIO Q58RT2", 44100.0, 256);
    const velqa::AudioDevicePreset controlPro ("ASIO", "Brelvox ASIO Y-TRAK CONTROL PRO", 44100.0, 256);
    velqa::AudioDevicePresetList presets;
    presets.add (q58);
    presets.add (velqa::AudioDevicePreset ("DirectSound", "Q58VX", 44100.0, 2048).addAlternative (q58));
    presets.add (velqa::AudioDevicePreset ("DirectSound", "Brelvox Y-TRAK CONTROL PRO", 44100.0, 2048).addAlternative (controlPro));

    juce::StringArray names { "Q58VX", "Speakers" };
    presets.hideSupersededDevices (names, { "Q58VX", "Speakers" });
    EXPECT_EQ (names, (juce::StringArray { "Q58VX", "Speakers" }));

    presets.hideSupersededDevices (names, { "Q58VX", "Speakers", "Brelvox ASIO Q58RT2" });
    EXPECT_EQ (names, (juce::StringArray { "Speakers" }));

    // The first name containing the preset's device goes, even the second model's.
    juce::StringArray pros { "Brelvox Y-TRAK CONTROL PRO 2", "Brelvox Y-TRAK CONTROL PRO" };
    presets.hideSupersededDevices (pros, { "Brelvox ASIO Y-TRAK CONTROL PRO" });
    EXPECT_EQ (pros, (juce::StringArray { "Brelvox Y-TRAK CONTROL PRO" }));

    Manager m ([] (auto& types) {
        types.add (new FakeDeviceType ("DirectSound", { "Q58VX", "Speakers" }));
        types.add (new FakeDeviceType ("ASIO", { "Brelvox ASIO Q58RT2" }));
    });
    m.presets = presets;
    EXPECT_EQ (m.manager.getDeviceItemNumber ("DirectSound", "Q58VX"), -1);
    EXPECT_EQ (m.manager.getDeviceItemNumber ("ASIO", "Brelvox ASIO Q58RT2"), 2);
}

TEST (DeviceManager, ASetupWithoutNamesOpensNothing)
{
    Manager m (silentOnly);
    EXPECT_EQ (m.manager.setAudioDeviceSetup (VelqaAudioDeviceManager::Setup(), true), "");
    EXPECT_EQ (m.manager.getCurrentAudioDevice(), nullptr);
}

TEST (DeviceManager, TheSavedStateNeverNamesAnAudioDevice)
{
    Manager m (silentOnly);
    juce::XmlElement old ("DEVICESETUP");
    old.setAttribute ("deviceType", "Silent");
    old.setAttribute ("audioDeviceName", "Silent Device");
    ASSERT_EQ (m.manager.juce::AudioDeviceManager::initialise (0, 2, &old, true), "");

    auto state = m.manager.createStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_FALSE (state->hasAttribute ("audioDeviceName"));
    EXPECT_EQ (state->getStringAttribute ("deviceType"), "Silent");
}

TEST (DeviceManager, ChannelsHeldElsewhereAreReportedForAsio4AllInAnyCase)
{
    struct Case { const char* device; juce::StringArray ins, outs; const char* expected; };
    const Case cases[] = {
        { "ASIO4ALL v2", { "In 1", "In 2" }, { "Out 1", "Out 2 (Not Connected)" },
          "WARNING\n\nSome of your device's output channels (Not Connected ##) are already used by some other processes and can't be opened.\nQuit them all and retry." },
        { "my asio4all", { "In 1 (not connected)" }, { "Out 1", "Out 2" },
          "WARNING\n\nSome of your device's input channels (Not Connected ##) are already used by some other processes and can't be opened.\nQuit them all and retry." },
        { "Asio4All", { "In 1 NOT CONNECTED" }, { "Out 1 not connected" },
          "WARNING\n\nSome of your device's channels (Not Connected ##) are already used by some other processes and can't be opened.\nQuit them all and retry." },
        { "Some Card", { "In 1 (Not Connected)" }, { "Out 1 (Not Connected)" }, "" },
    };

    for (const auto& c : cases)
    {
        Manager m ([&] (auto& types) { types.add (new FakeDeviceType ("ASIO", { c.device }, c.ins, c.outs)); });
        auto setup = setupFor (c.device);
        setup.inputChannels = 1;
        setup.outputChannels = 3;
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;

        EXPECT_EQ (m.manager.setAudioDeviceSetup (setup, false), c.expected) << c.device;
        ASSERT_NE (m.manager.getCurrentAudioDevice(), nullptr) << "the device stays open";
    }
}

TEST (DeviceManager, TheCardsRememberedSettingsWinWhenSwitchingToIt)
{
    ScriptedValidator card ("Q58RT2", "Brelvox ASIO Q58RT2", "Q58VX");
    card.blockSize = 256;
    card.sampleRate = 48000.0;
    Manager m ([] (auto& types) { types.add (new FakeDeviceType ("ASIO", { "Speakers", "Brelvox ASIO Q58RT2" })); }, { &card });
    auto& manager = m.manager;

    ASSERT_EQ (manager.setAudioDeviceSetup (setupFor ("Speakers"), false), "");
    auto setup = setupFor ("Brelvox ASIO Q58RT2");
    setup.bufferSize = 1024;
    setup.sampleRate = 44100.0;

    ASSERT_EQ (manager.setAudioDeviceSetup (setup, false), "");
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getActiveOutputChannels(), juce::BigInteger (0xf));
    EXPECT_EQ (card.opened, 1);

    // Applied again while open: the caller's values.
    ASSERT_EQ (manager.setAudioDeviceSetup (setup, false), "");
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 1024);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (card.opened, 2);
}

TEST (DeviceManager, OnAlsaTheCardIsKnownByItsNameFragmentAndOpensWithWhatItRemembers)
{
    ScriptedValidator card ("Q58RT2", "Brelvox ASIO Q58RT2", "Q58VX");
    card.blockSize = 256;
    card.sampleRate = 48000.0;
    Manager m ([] (auto& types) {
        types.add (new FakeDeviceType ("ALSA", { "HDA Intel PCH, ALC3246 Analog", "Q58VX, USB Audio; Direct hardware device" }));
        types.add (new FakeDeviceType ("Other", { "Q58VX elsewhere" }));
    }, { &card });
    auto& manager = m.manager;

    ASSERT_EQ (manager.setAudioDeviceSetup (setupFor ("HDA Intel PCH, ALC3246 Analog"), false), "");
    EXPECT_EQ (card.opened, 0) << "another card is not this one";

    auto setup = setupFor ("Q58VX, USB Audio; Direct hardware device", "ALSA");
    setup.bufferSize = 1024;
    ASSERT_EQ (manager.setAudioDeviceSetup (setup, false), "");
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (card.opened, 1) << "and it remembers what was opened";

    // The fragment alone claims the card on ALSA only.
    ASSERT_EQ (manager.setAudioDeviceSetup (setupFor ("Q58VX elsewhere", "Other"), false), "");
    EXPECT_EQ (card.opened, 1);
}

TEST (DeviceManager, AnAbsentCardKeepsTheOpenDeviceAndSaysWhichCardIsMissing)
{
    ScriptedValidator card ("Y-TRAK44", "BrelvoxAsioYTrak44", "Brelvox Y-TRAK44");
    card.present = false;
    Manager m ([] (auto& types) { types.add (new FakeDeviceType ("ASIO", { "Speakers", "BrelvoxAsioYTrak44", "Brelvox Y-TRAK44 Sound" })); },
               { &card });

    ASSERT_EQ (m.manager.setAudioDeviceSetup (setupFor ("Speakers"), false), "");
    EXPECT_EQ (m.manager.setAudioDeviceSetup (setupFor ("BrelvoxAsioYTrak44"), false), "Unable to find the Y-TRAK44 soundcard.");
    EXPECT_EQ (m.manager.setAudioDeviceSetup (setupFor ("Brelvox Y-TRAK44 Sound"), true), "Unable to find the Y-TRAK44 soundcard.");
    EXPECT_EQ (m.manager.getCurrentAudioDevice()->getName(), "Speakers");
}

TEST (DeviceManager, ACardWhoseChannelsAreHeldElsewhereIsReopenedWithWhatItGot)
{
    ScriptedValidator card ("Q58RT2", "Brelvox ASIO Q58RT2", "Q58VX");
    Manager m ([] (auto& types) {
        types.add (new FakeDeviceType ("ASIO", { "Brelvox ASIO Q58RT2" }, { "In 1", "In 2" }, { "Out 1 (not connected)", "Out 2", "Out 3", "Out 4" }));
    }, { &card });

    EXPECT_EQ (m.manager.setAudioDeviceSetup (setupFor ("Brelvox ASIO Q58RT2"), false),
               "Your device is already used by some other processes. Quit them all and retry.");
    EXPECT_NE (m.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (card.opened, 0);
}

TEST (DeviceManager, AStoredDeviceThatIsGoneFallsBackWithAMessage)
{
    juce::PropertySet stored;
    Manager m (silentOnly);

    {
        Manager before ([] (auto& types) { types.add (new FakeDeviceType ("USB", { "USB Headset" })); });
        auto setup = setupFor ("USB Headset");
        ASSERT_EQ (before.manager.setAudioDeviceSetup (setup, true), "");
        before.manager.storeDeviceState (stored);
    }

    ASSERT_TRUE (stored.containsKey (VelqaAudioDeviceManager::stateKey));
    const auto message = m.manager.restoreDeviceState (stored, 6, 8);
    EXPECT_TRUE (message.contains ("The audio device \"USB Headset\" is no longer available.")) << message;
    EXPECT_TRUE (message.contains ("Silent Device")) << message;
    ASSERT_NE (m.manager.getCurrentAudioDevice(), nullptr);

    // A device that is still there opens without a word.
    juce::PropertySet silent;
    m.manager.storeDeviceState (silent);
    Manager again (silentOnly);
    EXPECT_EQ (again.manager.restoreDeviceState (silent, 6, 8), "");
    EXPECT_EQ (again.manager.getCurrentAudioDevice()->getName(), "Silent Device");

    for (const char* damaged : { "<DEVICESETUP deviceType=\"Silent\"", "<!DOCTYPE x [<!ENTITY a \"b\">]><DEVICESETUP/>", "\xff\xfe" })
    {
        juce::PropertySet broken;
        broken.setValue (VelqaAudioDeviceManager::stateKey, juce::String (damaged));
        Manager third (silentOnly);
        const auto text = third.manager.restoreDeviceState (broken, 6, 8);
        EXPECT_TRUE (text.startsWith ("The stored audio device settings could not be read.")) << text;
        EXPECT_NE (third.manager.getCurrentAudioDevice(), nullptr);
    }
}

TEST (DeviceManager, SuspendClosesTheDeviceAndResumeReopensIt)
{
    Manager m (silentOnly);
    zindo::test::RecordingCallback engine;
    m.manager.addAudioCallback (&engine);
    ASSERT_EQ (m.manager.setAudioDeviceSetup (setupFor ("Silent Device"), false), "");

    auto& power = m.manager.getPowerMonitor();
    power.suspendCallback (power.suspendUserData);
    EXPECT_EQ (m.manager.getCurrentAudioDevice(), nullptr);

    power.resumeCallback (power.resumeUserData);
    ASSERT_NE (m.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (m.manager.getCurrentAudioDevice()->getName(), "Silent Device");
    EXPECT_EQ (engine.starts, 2);
    m.manager.removeAudioCallback (&engine);
}

TEST (DevicePresets, OpenFirstAvailableStopsAtTheOpenDeviceAndFallsBackToTheDefault)
{
    Manager m ([] (auto& types) {
        types.add (new FakeDeviceType ("ALSA", { "Card A", "Card B" }));
        types.add (new Silent ({ 6, 8, velqa::SilentAudioIODevice::Mode::manual }));
    });
    m.presets.add (velqa::AudioDevicePreset ("ASIO", "Brelvox ASIO Q58RT2", 44100.0, 256).setAutoOpen());
    m.presets.add (velqa::AudioDevicePreset ("ALSA", "Card B", 48000.0, 256).setAutoOpen());

    m.presets.openFirstAvailable (m.manager, true);
    ASSERT_NE (m.manager.getCurrentAudioDevice(), nullptr);
    auto* opened = m.manager.getCurrentAudioDevice();
    EXPECT_EQ (opened->getName(), "Card B");
    EXPECT_EQ (opened->getCurrentSampleRate(), 48000.0);

    m.presets.openFirstAvailable (m.manager, false);
    EXPECT_EQ (m.manager.getCurrentAudioDevice(), opened) << "not reopened";

    // Nothing of the list is there: auto-only opens nothing, the first run the default device.
    Manager bare ([] (auto& types) { types.add (new Silent ({ 2, 2, velqa::SilentAudioIODevice::Mode::manual })); });
    bare.presets = m.presets;
    bare.presets.openFirstAvailable (bare.manager, true);
    EXPECT_EQ (bare.manager.getCurrentAudioDevice(), nullptr);
    bare.presets.openFirstAvailable (bare.manager, false);
    ASSERT_NE (bare.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (bare.manager.getCurrentAudioDevice()->getName(), "Silent Device");
}

TEST (DevicePresets, TheControlPanelIsOfferedUnlessTheDevicesPresetForbidsIt)
{
    velqa::AudioDevicePresetList presets;
    presets.add (velqa::AudioDevicePreset ("ASIO", "Brelvox ASIO Q58RT2", 44100.0, 256).disallowControlPanel());
    presets.add (velqa::AudioDevicePreset ("DirectSound", "Q58VX", 44100.0, 2048));

    zindo::test::FakeDevice card ("Brelvox ASIO Q58RT2", "ASIO", {}, {});
    zindo::test::FakeDevice system ("Q58VX", "DirectSound", {}, {});
    zindo::test::FakeDevice otherType ("Brelvox ASIO Q58RT2", "ALSA", {}, {});
    EXPECT_FALSE (presets.allowsControlPanel (card));
    EXPECT_TRUE (presets.allowsControlPanel (system));
    EXPECT_TRUE (presets.allowsControlPanel (otherType));
    EXPECT_TRUE (presets.contains ("Q58VX", "DirectSound"));
    EXPECT_FALSE (presets.contains ("Q58VX", "ALSA"));
}

TEST (DeviceManager, TheProgramsAudioCallbackReplacesTheOneBeforeIt)
{
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
    GTEST_SKIP() << "JUCE's AudioDeviceManager locks in its device callback";
 #endif
#endif
    Manager m (silentOnly);
    zindo::test::RecordingCallback first, second, unopened;

    // With no device open nothing is told, but the callback is listed.
    m.manager.setAudioCallback (&unopened);
    EXPECT_EQ (unopened.starts + unopened.stops, 0);
    EXPECT_EQ (m.manager.getAudioCallback(), &unopened);

    ASSERT_EQ (m.manager.setAudioDeviceSetup (setupFor ("Silent Device"), false), "");
    EXPECT_EQ (unopened.starts, 1) << "a listed callback hears the device start";

    m.manager.setAudioCallback (&first);
    EXPECT_EQ (unopened.stops, 1);
    EXPECT_EQ (first.starts, 1);

    auto* device = dynamic_cast<velqa::SilentAudioIODevice*> (m.manager.getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);
    device->renderBlocks (3);
    EXPECT_EQ (first.blocks, 3);
    EXPECT_EQ (unopened.blocks, 0);

    m.manager.setAudioCallback (&second);
    EXPECT_EQ (first.stops, 1);
    EXPECT_EQ (second.starts, 1);
    device->renderBlocks (2);
    EXPECT_EQ (first.blocks, 3) << "the callback taken out gets no more blocks";
    EXPECT_EQ (second.blocks, 2);

    // The same callback again restarts it and stays listed once.
    m.manager.setAudioCallback (&second);
    EXPECT_EQ (second.stops, 1);
    EXPECT_EQ (second.starts, 2);
    device->renderBlocks (1);
    EXPECT_EQ (second.blocks, 3) << "called once per block";

    // Null takes it out and lists nothing.
    m.manager.setAudioCallback (nullptr);
    EXPECT_EQ (second.stops, 2);
    EXPECT_EQ (m.manager.getAudioCallback(), nullptr);
    device->renderBlocks (1);
    EXPECT_EQ (second.blocks, 3);
}
