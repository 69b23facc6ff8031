#include "EngineSettings.h"
#include "FakeDeviceType.h"
#include "FakeQ58Driver.h"
#include "support/MessageLoop.h"

#include "velqa/core/audio/AudioDeviceValidator.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/CardSettingsFile.h"
#include "velqa/core/audio/Q58.h"
#include "velqa/core/audio/Q58Manager.h"

#include <gtest/gtest.h>

namespace
{

/** The card folder in a temporary place and one fake Q58 for every test of the run. */
class Cards : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new juce::TemporaryFile();
        folder->getFile().createDirectory();
        velqa::CardSettingsFile::setFolder (folder->getFile());
        auto fake = std::make_unique<zindo::test::FakeQ58Driver>();
        q58Driver = fake.get();
        velqa::Q58::createInstance (std::move (fake), false);
    }

    static void TearDownTestSuite()
    {
        velqa::Q58Manager::deleteInstance();
        velqa::Q58Validator::deleteInstance();
        velqa::Q58::deleteInstance();
        folder->getFile().deleteRecursively();
        delete folder;
        velqa::CardSettingsFile::setFolder ({});
    }

    static velqa::YTrak44Validator& yTrak44()
    {
        auto* validator = velqa::YTrak44Validator::getInstance();
        validator->reopenSettings();
        return *validator;
    }

    static juce::AudioDeviceManager::AudioDeviceSetup setupFor (const juce::String& name)
    {
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = name;
        return setup;
    }

    static inline juce::TemporaryFile* folder = nullptr;
    static inline zindo::test::FakeQ58Driver* q58Driver = nullptr;
};

} // namespace

TEST_F (Cards, UsbIdsMatchWithOrWithoutPrefixAndInAnyCase)
{
    EXPECT_EQ (velqa::usbIdText ("200c", "1002"), "0x200c:0x1002");
    EXPECT_EQ (velqa::usbIdText ("0x200c", "0x1002"), "0x200c:0x1002");
    EXPECT_TRUE (velqa::isUsbDevicePresent ("0x200c:0x1002", { "0x1d6b:0x0002", "0x200C:0x1002" }));
    EXPECT_FALSE (velqa::isUsbDevicePresent ("0x200c:0x1002", { "0x200c:0x8002" }));

    juce::TemporaryFile sysfs;
    const auto root = sysfs.getFile();
    const auto device = [&] (const char* name, const char* vendor, const char* product)
    {
        root.getChildFile (name).createDirectory();
        root.getChildFile (name).getChildFile ("idVendor").replaceWithText (vendor);
        root.getChildFile (name).getChildFile ("idProduct").replaceWithText (product);
    };
    device ("1-1", "200C\n", "1002\n");
    device ("usb1", "1d6b\n", "0002\n");
    device ("1-2", "$(reboot)\n", "0001\n");
    root.getChildFile ("1-1:1.0").createDirectory();   // an interface: no ids

    auto ids = velqa::readUsbDeviceIds (root);
    ids.sort (false);
    EXPECT_EQ (ids, (juce::StringArray { "0x1d6b:0x0002", "0x200C:0x1002" }));
    root.deleteRecursively();

    auto& validator = yTrak44();
    validator.setUsbDeviceLister ([] { return juce::StringArray { "0x200C:0x1002" }; });
    EXPECT_TRUE (validator.isDevicePresent());
    validator.setUsbDeviceLister ([] { return juce::StringArray(); });
    EXPECT_FALSE (validator.isDevicePresent());
}

TEST_F (Cards, AnAbsentCardWithoutDialogCannotBeFound)
{
    auto& validator = yTrak44();
    validator.setUsbDeviceLister ([] { return juce::StringArray(); });
    juce::String error;

    EXPECT_FALSE (validator.validate (setupFor ("BrelvoxAsioYTrak44"), error, false));
    EXPECT_EQ (error, "Unable to find the Y-TRAK44 soundcard.");

    error.clear();
    EXPECT_FALSE (validator.validate (setupFor ("Brelvox Y-TRAK44 Sound Device"), error, true));
    EXPECT_EQ (error, "Unable to find the Y-TRAK44 soundcard.");

    error.clear();
    EXPECT_TRUE (validator.validate (setupFor ("Speakers"), error, true));
    EXPECT_EQ (error, "");

    validator.setUsbDeviceLister ([] { return juce::StringArray { "0x200c:0x1002" }; });
    EXPECT_TRUE (validator.validate (setupFor ("BrelvoxAsioYTrak44"), error, false));
    EXPECT_TRUE (validator.validate (setupFor ("Brelvox Y-TRAK44 Sound Device"), error, false));
}

TEST_F (Cards, TheOpenedSettingsAreWrittenTwoSecondsLaterAndWinOverThePresetTable)
{
    auto& validator = yTrak44();
    const auto file = folder->getFile().getChildFile ("Y-TRAK44.settings");
    file.deleteFile();
    validator.reopenSettings();
    EXPECT_EQ (validator.getBlockSize(), 256);
    EXPECT_EQ (validator.getSampleRate(), 44100.0);

    zindo::test::FakeDevice device ("BrelvoxAsioYTrak44", "ASIO", { "1", "2", "3", "4" }, { "1", "2", "3", "4" });
    device.open (juce::BigInteger (0x3), juce::BigInteger (0xc), 48000.0, 128);
    const auto opened = juce::Time::getMillisecondCounterHiRes();
    validator.deviceOpened (&device);

    // "Not yet" only while the time says so: a busy machine may keep this thread past the delay.
    zindo::test::runMessageLoopFor (1000);
    if (juce::Time::getMillisecondCounterHiRes() - opened < velqa::CardSettingsFile::saveDelayMs - 5)
        EXPECT_FALSE (file.existsAsFile()) << "not before two seconds";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return file.existsAsFile(); }, 30000));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("name=\"inputChannels\" val=\"11\"")) << text;
    EXPECT_TRUE (text.contains ("name=\"outputChannels\" val=\"1100\"")) << text;
    EXPECT_TRUE (text.contains ("name=\"blockSize\" val=\"128\"")) << text;
    EXPECT_TRUE (text.contains ("name=\"sampleRate\" val=\"48000")) << text;

    // Read back, keys in any case; the remembered values replace the table's.
    file.replaceWithText (text.replace ("blockSize", "BLOCKSIZE"));
    validator.reopenSettings();
    velqa::AudioDevicePreset preset ("ASIO", "BrelvoxAsioYTrak44", 44100.0, 256);
    preset.takeSettingsFrom (validator);
    EXPECT_EQ (preset.getBufferSize(), 128);
    EXPECT_EQ (preset.getSampleRate(), 48000.0);
    EXPECT_EQ (preset.getOutputChannels(), juce::BigInteger (0xc));

    // A damaged file gives the card's defaults, never a crash.
    file.replaceWithText ("<PROPERTIES><VALUE name=\"blockSize\" val=\"12x\"/><VALUE name=\"inputChannels\" val=\"1a1\"/>");
    validator.reopenSettings();
    EXPECT_EQ (validator.getBlockSize(), 256);
    EXPECT_EQ (validator.getInputChannels(), juce::BigInteger (0xf));
}

TEST_F (Cards, EveryCardHasItsNamesAndDefaults)
{
    struct Case { velqa::USBAudioOEMDeviceValidator* validator; const char* display; const char* asio; const char* vendor; const char* product; float inputLevel; double rate; };
    const Case cases[] = {
        { velqa::YTrak44Validator::getInstance(), "Y-TRAK44", "BrelvoxAsioYTrak44", "0x200c", "0x1002", 0.09f, 44100.0 },
        { velqa::YTCPValidator::getInstance(), "Y-TRAK CONTROL PRO", "Brelvox ASIO Y-TRAK CONTROL PRO", "0x4446", "0x0001", 1.0f, 48000.0 },
        { velqa::YTCP2Validator::getInstance(), "Y-TRAK CONTROL PRO", "Brelvox ASIO Y-TRAK CONTROL PRO 2", "0x4446", "0x0001", 1.0f, 48000.0 },
        { velqa::SorvikValidator::getInstance(), "Sorvik Control", "Brelvox ASIO Sorvik Control", "0x200c", "0x8002", 1.0f, 48000.0 },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.validator, nullptr);
        EXPECT_EQ (c.validator->getDisplayName(), c.display);
        EXPECT_EQ (c.validator->getAsioDeviceName(), c.asio);
        EXPECT_EQ (c.validator->getVendorId(), c.vendor);
        EXPECT_EQ (c.validator->getProductId(), c.product);
        EXPECT_EQ (c.validator->getInputLevel(), c.inputLevel);
        EXPECT_EQ (c.validator->getDefaultSampleRate(), c.rate);
        EXPECT_FALSE (c.validator->prepareDevice()) << "no such card in the system mixer";
    }

    EXPECT_EQ (velqa::SorvikValidator::getInstance()->getDefaultInputChannels(), "00");
}

TEST_F (Cards, TheQ58ValidatorFollowsTheCardControl)
{
    auto* validator = velqa::Q58Validator::getInstance();
    ASSERT_NE (validator, nullptr);
    auto* card = velqa::Q58::getInstanceWithoutCreating();
    q58Driver->present = true;
    card->runCycle();
    EXPECT_TRUE (validator->isDevicePresent());

    card->setChannel (2, 0.2f, 0.2f, false);
    q58Driver->takeCalls();
    EXPECT_TRUE (validator->prepareDevice());
    EXPECT_TRUE (card->getChannel (2).mute);
    EXPECT_FLOAT_EQ (card->getChannel (2).left, 0.74f);
    EXPECT_FALSE (q58Driver->takeCalls().empty());

    q58Driver->present = false;
    card->runCycle();
    EXPECT_FALSE (validator->isDevicePresent());
    juce::String error;
    EXPECT_FALSE (validator->validate (setupFor ("Brelvox ASIO Q58RT2"), error, false));
    EXPECT_EQ (error, "Unable to find the Q58RT2 soundcard.");

    // Back again: after the notifying send the validator mutes the monitors.
    card->setChannel (3, 0.5f, 0.5f, false);
    q58Driver->present = true;
    card->runCycle();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return card->getChannel (3).mute; }, 30000));
}

TEST_F (Cards, TheArmedManagerCopiesTheSwitchesOnceTheQ58IsTheOpenDevice)
{
    zindo::test::EngineStore settings;
    settings.set (0xff020032u, 0);   // vinyl on the left
    settings.set (0xff020033u, 1);   // CD on the right

    // A front end on no device types of its own: the test's "ALSA" is the only one.
    struct NoDeviceFrontEnd : velqa::AudioIOFactory
    {
        std::unique_ptr<velqa::AudioIO> createAudioIO() override
        {
            return std::make_unique<velqa::ConcreteAudioIO> (
                std::make_unique<velqa::VelqaAudioDeviceManager> ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {}),
                [] (const juce::String&) {});
        }
    };
    velqa::AudioIOFactory::setInstance (std::make_unique<NoDeviceFrontEnd>());
    auto* audio = velqa::AudioIO::getInstance();
    juce::AudioDeviceManager& devices = audio->getDeviceManager();
    devices.addAudioDeviceType (std::make_unique<zindo::test::FakeDeviceType> ("ALSA", juce::StringArray { "Q58VX", "Speakers" }));
    velqa::AudioDevicePresetList presets;
    presets.add (velqa::AudioDevicePreset ("ALSA", "Q58VX", 44100.0, 128));
    velqa::setPresetList (presets);

    auto* manager = velqa::Q58Manager::getInstance();
    manager->setSettingsManager (&settings.store);
    q58Driver->present = true;
    q58Driver->raw12 = 1;
    q58Driver->raw34 = 2;
    velqa::Q58::getInstanceWithoutCreating()->runCycle();

    manager->arm (true);   // no device yet: stays armed
    EXPECT_TRUE (manager->isArmed());

    devices.setCurrentAudioDeviceType ("ALSA", false);
    auto setup = setupFor ("Speakers");
    ASSERT_EQ (devices.setAudioDeviceSetup (setup, false), "");
    manager->arm (true);   // another device: disarmed, nothing written
    EXPECT_FALSE (manager->isArmed());
    EXPECT_EQ (settings.getInt (0xff020006u), 0);

    setup.outputDeviceName = "Q58VX";
    ASSERT_EQ (devices.setAudioDeviceSetup (setup, false), "");
    manager->arm (true);
    EXPECT_FALSE (manager->isArmed());
    EXPECT_EQ (settings.getInt (0xff020006u), 40);   // phono
    EXPECT_EQ (settings.getInt (0xff020007u), 0);
    EXPECT_EQ (settings.getInt (0xff020034u), 1);
    EXPECT_EQ (settings.getInt (0xff020035u), 0);
    EXPECT_EQ (velqa::Q58Manager::preampGainFor (0), 3);

    manager->setSettingsManager (nullptr);
    velqa::AudioIO::deleteInstance();
    velqa::AudioIOFactory::setInstance (nullptr);
    velqa::setPresetList ({});
}
