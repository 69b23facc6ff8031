// The audio settings group keeps the chosen device with the settings and opens it at start-up.

#include "../../core/audio/devices/FakeDeviceType.h"

#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/ui/settings/SettingsGroups.h"

#include <gtest/gtest.h>

namespace
{

std::vector<velqa::AudioDeviceValidator*> noValidators;

/** The program's front end over one fake "ALSA" type whose list the test changes. */
struct FakeCards : velqa::AudioIOFactory
{
    explicit FakeCards (juce::StringArray& names, juce::StringArray& notices) : listed (names), told (notices) {}

    std::unique_ptr<velqa::AudioIO> createAudioIO() override
    {
        auto manager = std::make_unique<velqa::VelqaAudioDeviceManager> (
            [this] (juce::OwnedArray<juce::AudioIODeviceType>& types)
            {
                auto* type = new zindo::test::FakeDeviceType ("ALSA", listed);
                types.add (type);
                current = type;
            },
            &noValidators);
        return std::make_unique<velqa::ConcreteAudioIO> (std::move (manager), [this] (const juce::String& text) { told.add (text); });
    }

    juce::StringArray& listed;
    juce::StringArray& told;
    zindo::test::FakeDeviceType* current = nullptr;
};

/** The program's front end exists once per process: every test shares it, and "the next start"
    is the same front end opened on another device. */
struct AudioSettingsTest : ::testing::Test
{
    static void SetUpTestSuite()
    {
        auto factory = std::make_unique<FakeCards> (names, notices);
        cards = factory.get();
        velqa::AudioIOFactory::setInstance (std::move (factory));
        ASSERT_NE (velqa::AudioIO::getInstance(), nullptr);
    }

    static void TearDownTestSuite()
    {
        velqa::AudioIO::deleteInstance();
        velqa::AudioIOFactory::setInstance (nullptr);
    }

    void SetUp() override
    {
        notices.clear();
        cards->current->names = { "Card A", "Card B" };
        open ("Card A");
    }

    static void open (const juce::String& name)
    {
        velqa::VelqaAudioDeviceManager::Setup choice;
        choice.deviceTypeName = "ALSA";
        choice.outputDeviceName = name;
        ASSERT_EQ (audio().getDeviceManager().setSingleDeviceSetup (choice, true), "");
    }

    static velqa::AudioIO& audio() { return *velqa::AudioIO::getInstanceWithoutCreating(); }

    struct CountingStore : settings::SettingsManager
    {
        void settingsModified() override { ++modifications; }
        int modifications = 0;
    };

    static inline juce::StringArray names { "Card A", "Card B" }, notices;
    static inline FakeCards* cards = nullptr;
    settings::SettingsManager store;
    velqa::AudioSettings group { store };
    juce::PropertySet file;
};

} // namespace

TEST_F (AudioSettingsTest, TheChosenDeviceIsWrittenWithTheSettingsAndOpenedAgainAtTheNextStart)
{
    open ("Card B");
    group.storeTo (file);
    EXPECT_TRUE (file.getValue ("audioDeviceManager").contains ("Card B"));

    // The next start opens the first card, then reads the settings.
    open ("Card A");
    group.loadFrom (file);
    ASSERT_NE (audio().getCurrentDevice(), nullptr);
    EXPECT_EQ (audio().getCurrentDevice()->getName(), "Card B");
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("|");
}

TEST_F (AudioSettingsTest, AStoredDeviceThatIsMissingIsReportedAndOpenedByItselfWhenItIsPluggedIn)
{
    file.setValue ("audioDeviceState", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Card C\" audioInputDeviceName=\"Card C\"/>");

    group.loadFrom (file);
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].contains ("\"Card C\" is no longer available")) << notices[0];
    EXPECT_EQ (audio().getCurrentDevice()->getName(), "Card A");
    EXPECT_EQ (audio().getDeviceManager().getAwaitedDeviceName(), "Card C");

    cards->current->names.add ("Card C");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return audio().getCurrentDevice() != nullptr
                                                                && audio().getCurrentDevice()->getName() == "Card C"; },
                                                   3000));
    EXPECT_TRUE (notices[notices.size() - 1].contains ("\"Card C\" is back"));
    EXPECT_FALSE (audio().getDeviceManager().isAwaitingDevice());
}

TEST_F (AudioSettingsTest, ADeviceChangeIsASettingsChangeButOpeningTheStoredDeviceIsNot)
{
    CountingStore counting;
    velqa::AudioSettings watched { counting };

    open ("Card B");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return counting.modifications > 0; }, 2000));

    juce::PropertySet stored;
    watched.storeTo (stored);
    open ("Card A");
    zindo::test::runMessageLoopFor (100);
    counting.modifications = 0;

    watched.loadFrom (stored);
    zindo::test::runMessageLoopFor (200);
    EXPECT_EQ (audio().getCurrentDevice()->getName(), "Card B");
    EXPECT_EQ (counting.modifications, 0) << "the restore's own change";

    watched.clearState (stored);
    EXPECT_FALSE (stored.containsKey ("audioDeviceManager"));
}

TEST_F (AudioSettingsTest, AStateUnderTheFormerNameOpensTheSameDeviceAndIsRewrittenUnderTheNewOne)
{
    file.setValue ("audioDeviceState", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Card B\" audioInputDeviceName=\"Card B\"/>");

    group.loadFrom (file);
    ASSERT_NE (audio().getCurrentDevice(), nullptr);
    EXPECT_EQ (audio().getCurrentDevice()->getName(), "Card B");
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("|");

    group.storeTo (file);
    EXPECT_TRUE (file.getValue ("audioDeviceManager").contains ("Card B"));
    EXPECT_FALSE (file.containsKey ("audioDeviceState"));
}
