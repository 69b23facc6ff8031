#include "FakeQ58Driver.h"
#include "support/MessageLoop.h"

#include "velqa/core/audio/Q58.h"

#include <gtest/gtest.h>

using zindo::test::FakeQ58Driver;

namespace
{

struct CountingListener : juce::ChangeListener
{
    int messages = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
};

/** A card over a fake driver, its settings in a temporary folder, its thread not running: the
    test runs the cycles. */
struct Card
{
    juce::TemporaryFile folder;
    FakeQ58Driver* driver;
    std::unique_ptr<velqa::Q58> q58;
    CountingListener listener;

    explicit Card (bool present = true)
    {
        folder.getFile().createDirectory();
        auto fake = std::make_unique<FakeQ58Driver>();
        fake->present = present;
        driver = fake.get();
        q58 = std::make_unique<velqa::Q58> (std::move (fake), settingsFile(), false);
        q58->addChangeListener (&listener);
    }

    ~Card()
    {
        q58->removeChangeListener (&listener);
        q58.reset();
        folder.getFile().deleteRecursively();
    }

    juce::File settingsFile() const { return folder.getFile().getChildFile ("Q58RT2.settings"); }

    /** One cycle, then the change messages it sent. */
    int cycle()
    {
        listener.messages = 0;
        q58->runCycle();
        zindo::test::runMessageLoopFor (20);
        return listener.messages;
    }
};

} // namespace

TEST (Q58, VolumesBecomeAttenuationStepsOfTheirPair)
{
    struct Case { int channel; float volume; int expected; };
    const Case cases[] = { { 0, 1.0f, 0 }, { 2, 0.74f, 3 }, { 3, 0.74f, 8 }, { 4, 0.5f, 15 }, { 1, 0.0f, 15 }, { 6, 0.0f, 31 } };

    Card card;

    for (const auto& c : cases)
    {
        card.driver->takeCalls();
        card.q58->setChannel (c.channel, c.volume, 1.0f, true);
        const auto calls = card.driver->takeCalls();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].pair, c.channel);
        EXPECT_EQ (calls[0].left, c.expected) << "channel " << c.channel << " volume " << c.volume;
        EXPECT_EQ (calls[0].right, 0);
        EXPECT_EQ (calls[0].mute, 1);
    }
}

TEST (Q58, UnpluggingAndReplugging)
{
    Card card;
    ASSERT_TRUE (card.q58->isConnected());
    EXPECT_EQ (card.cycle(), 0);
    EXPECT_TRUE (card.driver->takeCalls().empty());

    card.driver->present = false;
    EXPECT_EQ (card.cycle(), 1);
    EXPECT_FALSE (card.q58->isConnected());
    EXPECT_EQ (card.cycle(), 0);
    EXPECT_GT (card.driver->firmwareReads.load(), 0);   // woken after the failed read

    card.driver->present = true;
    EXPECT_GE (card.cycle(), 1);
    EXPECT_TRUE (card.q58->isConnected());
    EXPECT_EQ (card.driver->takeCalls().size(), 7u);
    EXPECT_TRUE (card.q58->takeSentAfterReconnection());
    EXPECT_FALSE (card.q58->takeSentAfterReconnection());

    EXPECT_EQ (card.cycle(), 1);   // the second send of the stored mixer
    EXPECT_EQ (card.driver->takeCalls().size(), 7u);
    EXPECT_TRUE (card.q58->takeSentAfterReconnection());

    EXPECT_EQ (card.cycle(), 0);
    EXPECT_TRUE (card.driver->takeCalls().empty());
}

TEST (Q58, SwitchPositionsAreTranslated)
{
    struct Case { int raw12, raw34, status12, status34; bool special; };
    const Case cases[] = { { 0, 0, 0, 0, false }, { 1, 1, 1, 1, false }, { 2, 2, 2, 3, false }, { 3, 2, 2, 3, true } };

    Card card;

    for (const auto& c : cases)
    {
        card.driver->raw12 = c.raw12;
        card.driver->raw34 = c.raw34;
        card.q58->runCycle();
        EXPECT_EQ (card.q58->getInputStatus (0), c.status12);
        EXPECT_EQ (card.q58->getInputStatus (1), c.status34);
        EXPECT_EQ (card.q58->isInput12Special(), c.special);
    }

    card.driver->raw12 = 1;
    EXPECT_EQ (card.cycle(), 1);   // a switch that moves is a change
}

TEST (Q58, ResettingTheMixerOfAnAbsentCardChangesOnlyMemoryUntilItComesBack)
{
    Card card;
    card.q58->setChannel (0, 0.2f, 0.3f, true);
    card.driver->present = false;
    card.cycle();
    card.driver->takeCalls();
    const auto written = card.settingsFile().getLastModificationTime();

    card.q58->resetMixer();
    EXPECT_TRUE (card.driver->takeCalls().empty());
    EXPECT_EQ (card.q58->getChannel (0).left, 1.0f);
    EXPECT_TRUE (card.q58->getChannel (2).mute);
    EXPECT_EQ (card.settingsFile().getLastModificationTime(), written);

    card.driver->present = true;
    card.cycle();
    const auto calls = card.driver->takeCalls();
    ASSERT_EQ (calls.size(), 7u);
    EXPECT_EQ (calls[0].left, 0);
    EXPECT_EQ (calls[0].mute, 0);
    EXPECT_EQ (calls[2].left, 3);
    EXPECT_EQ (calls[2].mute, 1);
}

TEST (Q58, TheMixerAndTheDeviceSettingsSurviveARestart)
{
    Card card;
    EXPECT_EQ (card.q58->getBlockSize(), 256);
    EXPECT_EQ (card.q58->getOutputChannels().toString (2), "111111");
    card.q58->setChannel (5, 0.5f, 0.25f, true);

    card.q58->removeChangeListener (&card.listener);
    card.q58.reset();   // writes what is still unwritten
    auto restarted = std::make_unique<velqa::Q58> (std::make_unique<FakeQ58Driver>(), card.settingsFile(), false);
    EXPECT_EQ (restarted->getChannel (5).left, 0.5f);
    EXPECT_EQ (restarted->getChannel (5).right, 0.25f);
    EXPECT_TRUE (restarted->getChannel (5).mute);
    EXPECT_TRUE (restarted->getChannel (3).mute);
    EXPECT_FLOAT_EQ (restarted->getChannel (3).left, 0.74f);
    card.q58 = std::move (restarted);
    card.q58->addChangeListener (&card.listener);
}

TEST (Q58, MutingTheMonitorsSendsTheMixerOnlyToAConnectedCard)
{
    Card card;
    card.q58->setMonitorsMuted (false);
    const auto calls = card.driver->takeCalls();
    ASSERT_EQ (calls.size(), 7u);
    EXPECT_EQ (calls[2].mute, 0);
    EXPECT_EQ (calls[3].mute, 0);

    card.driver->present = false;
    card.q58->setMonitorsMuted (true);
    EXPECT_TRUE (card.driver->takeCalls().empty());
    EXPECT_TRUE (card.q58->getChannel (3).mute);
}

TEST (Q58, TheSystemDriverCountsAsADisconnectedCard)
{
    juce::TemporaryFile file;
    velqa::Q58 q58 (velqa::createSystemQ58Driver(), file.getFile(), true);
    EXPECT_FALSE (q58.isConnected());
    q58.resetMixer();
    q58.pause();
    EXPECT_FALSE (q58.isThreadRunning());
    q58.resume();
    EXPECT_TRUE (q58.isThreadRunning());
}
