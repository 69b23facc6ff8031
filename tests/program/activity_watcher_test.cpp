#include "program/ActivityWatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using brelvox::ActivityWatcher;

namespace
{

/** Four decks, two samplers of eight slots, a recorder and a clock that the test sets. It
    writes down the history calls and the idle questions it was asked. */
class FakeSession : public ActivityWatcher::Environment
{
public:
    bool recording = false;
    bool capturing = false;
    std::vector<bool> playersBusy = std::vector<bool> (4, false);
    std::vector<std::vector<bool>> slotsBusy = std::vector<std::vector<bool>> (2, std::vector<bool> (8, false));
    juce::Time now { 2026, 5, 1, 22, 0 };

    juce::StringArray history;
    juce::StringArray questions;

    void advanceMinutes (double minutes) { now += juce::RelativeTime::minutes (minutes); }
    void advanceMilliseconds (juce::int64 ms) { now += juce::RelativeTime::milliseconds (ms); }

    bool isRecording() override { return recording; }
    bool isCapturing() override { return capturing; }

    int getPlayerCount() override { return (int) playersBusy.size(); }

    bool isPlayerIdle (int player) override
    {
        questions.add ("deck " + juce::String (player));
        return ! playersBusy[(size_t) player];
    }

    int getSamplerCount() override { return (int) slotsBusy.size(); }
    int getSamplerSlotCount (int sampler) override { return (int) slotsBusy[(size_t) sampler].size(); }

    bool isSamplePlayerIdle (int sampler, int slot) override
    {
        questions.add ("slot " + juce::String (sampler) + "." + juce::String (slot));
        return ! slotsBusy[(size_t) sampler][(size_t) slot];
    }

    void beginHistory (bool whileRecording) override { history.add (whileRecording ? "begin recording" : "begin"); }
    void endHistory() override { history.add ("end"); }

    juce::Time getCurrentTime() override { return now; }
};

class ActivityWatcherTest : public ::testing::Test
{
protected:
    /** Ends the history of the start: 61 idle minutes and a check. */
    void endFirstHistory (ActivityWatcher& watcher)
    {
        session.advanceMinutes (61);
        watcher.timerCallback();
        ASSERT_EQ (session.history, juce::StringArray ("end"));
        ASSERT_FALSE (watcher.isHistoryOpen());
    }

    juce::ScopedJuceInitialiser_GUI juce;
    FakeSession session;
};

TEST_F (ActivityWatcherTest, ChecksEveryTenMinutesWithAHistoryOpenFromTheStart)
{
    ActivityWatcher watcher (session);

    EXPECT_TRUE (watcher.isTimerRunning());
    EXPECT_EQ (watcher.getTimerInterval(), 600000);
    EXPECT_TRUE (watcher.isHistoryOpen());
    EXPECT_EQ (watcher.getLastActivity(), session.now);
}

TEST_F (ActivityWatcherTest, OnlyMoreThanAnHourWithoutActivityEndsTheHistory)
{
    struct Case
    {
        const char* idle;
        juce::int64 ms;
        bool ends;
    };

    const Case cases[] = {
        { "10 minutes", 600000, false },
        { "59 minutes", 3540000, false },
        { "exactly one hour", 3600000, false },
        { "one hour and 1 ms", 3600001, true },
        { "61 minutes", 3660000, true },
    };

    for (const auto& c : cases)
    {
        FakeSession fresh;
        ActivityWatcher watcher (fresh);
        fresh.advanceMilliseconds (c.ms);
        watcher.timerCallback();

        EXPECT_EQ (fresh.history, c.ends ? juce::StringArray ("end") : juce::StringArray()) << c.idle;
        EXPECT_EQ (watcher.isHistoryOpen(), ! c.ends) << c.idle;
    }
}

TEST_F (ActivityWatcherTest, TenMinuteChecksEndAnIdleHistoryOnceAtSeventyMinutes)
{
    ActivityWatcher watcher (session);
    std::vector<int> endedAtMinute;

    for (int minute = 10; minute <= 300; minute += 10)
    {
        session.advanceMinutes (10);
        const int before = session.history.size();
        watcher.timerCallback();

        if (session.history.size() > before)
            endedAtMinute.push_back (minute);
    }

    EXPECT_EQ (endedAtMinute, std::vector<int> { 70 });
    EXPECT_EQ (session.history, juce::StringArray ("end"));
}

TEST_F (ActivityWatcherTest, ADeckPlayingForHoursNeverEndsTheHistory)
{
    ActivityWatcher watcher (session);
    session.playersBusy[2] = true;

    for (int check = 0; check < 36; ++check)  // six hours
    {
        session.advanceMinutes (10);
        watcher.timerCallback();
    }

    EXPECT_TRUE (session.history.isEmpty());
    EXPECT_EQ (watcher.getLastActivity(), session.now);

    // Once the deck stops, the hour counts from the last check that saw it play.
    session.playersBusy[2] = false;
    session.advanceMinutes (60);
    watcher.timerCallback();
    EXPECT_TRUE (session.history.isEmpty());

    session.advanceMinutes (10);
    watcher.timerCallback();
    EXPECT_EQ (session.history, juce::StringArray ("end"));
}

TEST_F (ActivityWatcherTest, TheFirstActivityAfterAnEndBeginsAHistoryAtOnceWithTheRecordingState)
{
    struct Case
    {
        const char* what;
        std::function<void (FakeSession&)> activate;
        const char* begin;
    };

    const Case cases[] = {
        { "a deck plays", [] (FakeSession& s) { s.playersBusy[0] = true; }, "begin" },
        { "a sampler slot plays", [] (FakeSession& s) { s.slotsBusy[1][7] = true; }, "begin" },
        { "the recorder records", [] (FakeSession& s) { s.recording = true; }, "begin recording" },
        { "the recorder captures", [] (FakeSession& s) { s.capturing = true; }, "begin recording" },
        { "a deck plays while recording",
          [] (FakeSession& s) {
              s.playersBusy[3] = true;
              s.recording = true;
          },
          "begin recording" },
    };

    for (const auto& c : cases)
    {
        FakeSession fresh;
        ActivityWatcher watcher (fresh);
        fresh.advanceMinutes (61);
        watcher.timerCallback();

        fresh.advanceMinutes (1);
        c.activate (fresh);
        watcher.playbackStateChanged (static_cast<velqa::Player*> (nullptr), 0, true);

        EXPECT_EQ (fresh.history, juce::StringArray ("end", c.begin)) << c.what;
        EXPECT_TRUE (watcher.isHistoryOpen()) << c.what;
        EXPECT_EQ (watcher.getLastActivity(), fresh.now) << c.what;

        // The history stays open: more activity begins nothing more.
        fresh.advanceMinutes (1);
        watcher.positionChanged (static_cast<velqa::SamplePlayer*> (nullptr), 1.0);
        watcher.timerCallback();
        EXPECT_EQ (fresh.history, juce::StringArray ("end", c.begin)) << c.what;
    }
}

TEST_F (ActivityWatcherTest, ActivitySoonAfterTheStartBeginsNothing)
{
    ActivityWatcher watcher (session);

    session.advanceMinutes (5);
    session.playersBusy[1] = true;
    watcher.trackChanged (nullptr);

    EXPECT_TRUE (session.history.isEmpty());
    EXPECT_EQ (watcher.getLastActivity(), session.now);
}

TEST_F (ActivityWatcherTest, EveryDeckAndSlotNotificationLooksForActivity)
{
    using Notify = std::function<void (ActivityWatcher&)>;
    velqa::Player* deck = nullptr;
    velqa::SamplePlayer* slot = nullptr;

    const std::vector<Notify> notifications {
        [=] (ActivityWatcher& w) { w.trackChanged (deck); },
        [=] (ActivityWatcher& w) { w.positionChanged (deck, 1.0); },
        [=] (ActivityWatcher& w) { w.directionChanged (deck, false); },
        [=] (ActivityWatcher& w) { w.playbackStateChanged (deck, 1, true); },
        [=] (ActivityWatcher& w) { w.pitchChanged (deck, 0.1, 1.1, false); },
        [=] (ActivityWatcher& w) { w.pitchModeChanged (deck, 1); },
        [=] (ActivityWatcher& w) { w.vinylModeChanged (deck, 1); },
        [=] (ActivityWatcher& w) { w.loopActivated (deck); },
        [=] (ActivityWatcher& w) { w.loopDeactivated (deck); },
        [=] (ActivityWatcher& w) { w.activeLoopChanged (deck, velqa::Loop {}); },
        [=] (ActivityWatcher& w) { w.bpmChanged (deck, 128.0); },
        [=] (ActivityWatcher& w) { w.sampleChanged (slot); },
        [=] (ActivityWatcher& w) { w.positionChanged (slot, 1.0); },
        [=] (ActivityWatcher& w) { w.playbackStateChanged (slot, 0, true); },
        [=] (ActivityWatcher& w) { w.pitchChanged (slot, 0.5f, 1.0); },
        [=] (ActivityWatcher& w) { w.warpModeChanged (slot, 1); },
        [=] (ActivityWatcher& w) { w.loopActivated (slot); },
        [=] (ActivityWatcher& w) { w.loopDeactivated (slot); },
        [=] (ActivityWatcher& w) { w.activeLoopChanged (slot, velqa::Loop {}); },
        [=] (ActivityWatcher& w) { w.bpmChanged (slot, 120.0); },
    };

    for (size_t i = 0; i < notifications.size(); ++i)
    {
        FakeSession fresh;
        ActivityWatcher watcher (fresh);
        fresh.advanceMinutes (61);
        watcher.timerCallback();
        fresh.playersBusy[0] = true;

        notifications[i] (watcher);

        EXPECT_EQ (fresh.history, juce::StringArray ("end", "begin")) << "notification " << i;
    }
}

TEST_F (ActivityWatcherTest, DecksAreAskedBeforeSlotsAndTheSearchStopsAtTheFirstBusyOne)
{
    ActivityWatcher watcher (session);

    session.playersBusy[1] = true;
    session.slotsBusy[0][0] = true;
    watcher.checkActivity();
    EXPECT_EQ (session.questions, juce::StringArray ("deck 0", "deck 1"));

    session.questions.clear();
    session.playersBusy[1] = false;
    session.slotsBusy[0][0] = false;
    session.slotsBusy[1][2] = true;
    watcher.checkActivity();

    juce::StringArray expected { "deck 0", "deck 1", "deck 2", "deck 3" };

    for (int i = 0; i < 8; ++i)
        expected.add ("slot 0." + juce::String (i));

    expected.addArray ({ "slot 1.0", "slot 1.1", "slot 1.2" });
    EXPECT_EQ (session.questions, expected);

    session.questions.clear();
    session.recording = true;
    watcher.checkActivity();
    EXPECT_TRUE (session.questions.isEmpty()) << "a recording recorder is activity enough";
}

} // namespace
