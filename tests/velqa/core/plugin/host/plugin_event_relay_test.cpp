#include "velqa/core/plugin/host/PluginEventRelay.h"

#include "pluginsdk/BoundaryText.h"
#include "support/QuietPlugin.h"
#include "tracks-db/KeyerObject.h"
#include "tracks/VirtualTrack.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
using velqa::Loop;
using velqa::PluginEventRelay;

juce::String number (double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

/** A plug-in that writes each event operation it hears with its values. */
class RecordingPlugin : public zindo::test::QuietPlugin
{
public:

    void onDeckPositionChanged() override { log.add ("onDeckPositionChanged"); }
    void onDeckReverseModeChanged() override { log.add ("onDeckReverseModeChanged"); }
    void onDeckTrackChanged() override { log.add ("onDeckTrackChanged"); }
    void onDeckTempoChanged() override { log.add ("onDeckTempoChanged"); }
    void onDeckNearEndChanged() override { log.add ("onDeckNearEndChanged"); }
    void onDeckSlipChanged() override { log.add ("onDeckSlipChanged"); }
    void onDeckCueStateChanged (int bit, int state) override { add ("onDeckCueStateChanged", { (double) bit, (double) state }); }
    void onDeckCuePointChanged (int bit, double time, bool flag) override
    {
        add ("onDeckCuePointChanged", { (double) bit, time, (double) flag });
    }
    void onDeckCueLoopChanged (int bit, int index, double in, double out, bool flag) override
    {
        add ("onDeckCueLoopChanged", { (double) bit, (double) index, in, out, (double) flag });
    }
    void onDeckLoopStarted (int bit, bool active, double in, double out) override
    {
        add ("onDeckLoopStarted", { (double) bit, (double) active, in, out });
    }
    void onDeckLoopEnded (int bit, bool active, double in, double out) override
    {
        add ("onDeckLoopEnded", { (double) bit, (double) active, in, out });
    }
    void onDeckLoopChanged (int bit, bool active, double in, double out) override
    {
        add ("onDeckLoopChanged", { (double) bit, (double) active, in, out });
    }
    void onBeatClockTick (std::uint8_t bit, double bar, double phrase, bool master) override
    {
        add ("onBeatClockTick", { (double) bit, bar, phrase, (double) master });
    }
    void onBeatClockChanged() override { log.add ("onBeatClockChanged"); }
    void onSamplerEventB() override { log.add ("onSamplerEventB"); }
    void onSamplerEventC() override { log.add ("onSamplerEventC"); }
    void onSamplerEventG() override { log.add ("onSamplerEventG"); }
    void samplerSlotTrackInfo (int sampler, int slot, pluginsdk::WideText path) override
    {
        log.add ("samplerSlotTrackInfo " + juce::String (sampler) + " " + juce::String (slot) + " ["
                 + pluginsdk::boundaryText (path) + "]");
    }
    void onSamplerPlaybackStateChanged (int sampler, int slot, bool value) override
    {
        add ("onSamplerPlaybackStateChanged", { (double) sampler, (double) slot, (double) value });
    }
    void onSamplerLoopStarted (int sampler, int slot, bool active, double in, double out) override
    {
        add ("onSamplerLoopStarted", { (double) sampler, (double) slot, (double) active, in, out });
    }
    void onSamplerVolumeChanged (int sampler, int slot, float level) override
    {
        add ("onSamplerVolumeChanged", { (double) sampler, (double) slot, level });
    }
    void onSamplerMuteChanged (int sampler, int slot, bool muted) override
    {
        add ("onSamplerMuteChanged", { (double) sampler, (double) slot, (double) muted });
    }
    void onSamplerKeyerChanged (int sampler, int slot, juce::Colour colour, int mode, float a, float b) override
    {
        add ("onSamplerKeyerChanged", { (double) sampler, (double) slot, (double) colour.getARGB(), (double) mode, a, b });
    }
    void onRecordingStateChanged (bool recording) override { add ("onRecordingStateChanged", { (double) recording }); }
    void onRecordFolderChanged (juce::String folder) override { log.add ("onRecordFolderChanged " + folder); }
    void onRecordInfoChanged (juce::String info) override { log.add ("onRecordInfoChanged " + info); }

    juce::StringArray log;

private:
    void add (const juce::String& name, std::initializer_list<double> values)
    {
        juce::StringArray parts { name };

        for (auto value : values)
            parts.add (number (value));

        log.add (parts.joinIntoString (" "));
    }
};

/** Two decks and sampler slots told apart by their addresses only (the relay never looks into
    them), with what each answers. */
struct Deck
{
    int bit = 1;
    PluginEventRelay::TimeMapping mapping;
    double outOffset = 0.0;
    Loop loop;
    bool loaded = true;
    bool master = false;
};

struct Slot
{
    PluginEventRelay::SlotAddress address;
    std::optional<juce::String> file;
    juce::String ownMedia;
    Loop loop;
};

class FakeSources : public PluginEventRelay::Sources
{
public:
    Deck& deck (velqa::Player* player) { return decks[player]; }
    Slot& slot (velqa::SamplePlayer* player) { return slots[player]; }

    int getDeckBit (velqa::Player* player) override { return deck (player).bit; }
    PluginEventRelay::TimeMapping getTimeMapping (velqa::Player* player) override { return deck (player).mapping; }
    double getCueLoopOutOffset (velqa::Player* player) override { return deck (player).outOffset; }
    Loop getLoop (velqa::Player* player) override { return deck (player).loop; }

    bool hasLoadedTrack (int bit) override
    {
        for (auto& [player, d] : decks)
            if (d.bit == bit)
                return d.loaded;
        return false;
    }

    bool isMasterDeck (int bit) override
    {
        for (auto& [player, d] : decks)
            if (d.bit == bit)
                return d.master;
        return false;
    }

    PluginEventRelay::SlotAddress getSlotAddress (velqa::SamplePlayer* player) override { return slot (player).address; }
    PluginEventRelay::TimeMapping getSlotTimeMapping (velqa::SamplePlayer*) override { return {}; }
    Loop getSlotLoop (velqa::SamplePlayer* player) override { return slot (player).loop; }
    std::optional<juce::String> getSlotTrackFile (velqa::SamplePlayer* player) override { return slot (player).file; }
    juce::String getSlotOwnMediaFile (velqa::SamplePlayer* player) override { return slot (player).ownMedia; }

    std::map<velqa::Player*, Deck> decks;
    std::map<velqa::SamplePlayer*, Slot> slots;
};

/** A beat clock standing at fixed distances from its bar and four-bar lines. */
class FixedClock : public velqa::BeatClock
{
public:
    FixedClock (double previousBar, double nextBar, double previousCycle)
        : a (previousBar), b (nextBar), c (previousCycle)
    {
    }

    double getPreviousGridDistance (int unit, double) const override { return unit == cycleUnit ? c : a; }
    double getNextGridDistance (int unit, double) const override { return unit == cycleUnit ? 4 * b : b; }
    double getNearestGridDistance (int, double) const override { return 0.0; }
    double getBpm (bool) const override { return 120.0; }
    bool isRunning() const override { return true; }
    bool isSyncSource() const override { return false; }
    bool syncTo (velqa::BeatClock*, bool, int, bool, bool) override { return false; }

private:
    double a, b, c;
};

velqa::Player* const deckA = reinterpret_cast<velqa::Player*> (0x1000);
velqa::Player* const deckB = reinterpret_cast<velqa::Player*> (0x2000);
velqa::SamplePlayer* const firstSlot2 = reinterpret_cast<velqa::SamplePlayer*> (0x3000);
velqa::SamplePlayer* const secondSlot5 = reinterpret_cast<velqa::SamplePlayer*> (0x4000);

class PluginEventRelayTest : public ::testing::Test
{
protected:
    PluginEventRelayTest()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

        auto& a = sources.deck (deckA);
        a.bit = 1;
        a.mapping = { 2.0, 100.0 };   // a separate video: in × 2 + 100
        a.outOffset = 7.0;
        a.loop.setIn (1000.0);        // no out point yet
        a.loop.setActive (true);

        auto& b = sources.deck (deckB);
        b.bit = 2;                    // plays its own track
        b.loop.set (500.0, 250.0);
        b.master = true;

        sources.slot (firstSlot2).address = { 0, 2 };
        sources.slot (secondSlot5).address = { 1, 5 };
    }

    juce::StringArray take() { return std::exchange (plugin->log, {}); }

    FakeSources sources;
    std::unique_ptr<RecordingPlugin> plugin = std::make_unique<RecordingPlugin>();
    PluginEventRelay relay { [this] { return plugin.get(); }, sources };
};
} // namespace

TEST_F (PluginEventRelayTest, EachNotificationReachesItsPluginOperationWithItsValues)
{
    Loop given;
    given.set (200.0, 100.0);

    struct Case
    {
        const char* name;
        std::function<void()> notify;
        juce::StringArray expected;
    };

    const std::vector<Case> cases {
        { "position", [&] { relay.positionChanged (deckA, 12.0); }, { "onDeckPositionChanged" } },
        { "direction", [&] { relay.directionChanged (deckA, false); }, { "onDeckReverseModeChanged" } },
        { "track", [&] { relay.trackChanged (deckB); }, { "onDeckTrackChanged" } },
        { "bpm", [&] { relay.bpmChanged (deckB, 128.0); }, { "onDeckTempoChanged" } },
        { "near end", [&] { relay.endOfTrackAlarmChanged (deckA, true); }, { "onDeckNearEndChanged" } },
        { "slip", [&] { relay.slipStateChanged (deckA, true, false); }, { "onDeckSlipChanged" } },
        { "cue state", [&] { relay.cueStateChanged (deckB, 3); }, { "onDeckCueStateChanged 2 3" } },
        // Mapped deck: 40 × 2 + 100.
        { "cue point, mapped", [&] { relay.cuePointChanged (deckA, 40.0, true); }, { "onDeckCuePointChanged 1 180 1" } },
        { "cue point, own track", [&] { relay.cuePointChanged (deckB, 40.0, false); }, { "onDeckCuePointChanged 2 40 0" } },
        // The in time mapped, the out time moved only by the deck's offset value.
        { "cue loop", [&] { relay.cueLoopChanged (deckA, 2, tracks::CueLoop (10.0, 30.0), true); },
          { "onDeckCueLoopChanged 1 2 120 37 1" } },
        { "plain cue point as cue loop", [&] { relay.cueLoopChanged (deckA, 0, tracks::CueLoop (10.0, -1.0), true); },
          { "onDeckCueLoopChanged 1 0 120 6 1" } },
        // No out point: -1, the in point mapped.
        { "loop without out point", [&] { relay.loopActivated (deckA); }, { "onDeckLoopStarted 1 1 2100 -1" } },
        { "loop on own track", [&] { relay.loopDeactivated (deckB); }, { "onDeckLoopEnded 2 0 500 750" } },
        { "given loop", [&] { relay.activeLoopChanged (deckB, given); }, { "onDeckLoopChanged 2 0 200 300" } },
        { "sampler playing", [&] { relay.playbackStateChanged (firstSlot2, 0, true); },
          { "onSamplerPlaybackStateChanged 0 2 1" } },
        { "sampler stopped", [&] { relay.playbackStateChanged (firstSlot2, 1, true); },
          { "onSamplerPlaybackStateChanged 0 2 0" } },
        // The host hands slot 5 on; dropping it is the plug-in's business.
        { "second sampler slot 5", [&] { relay.volumeChanged (secondSlot5, 0.5f); }, { "onSamplerVolumeChanged 1 5 0.5" } },
        { "mute", [&] { relay.muteChanged (firstSlot2, true); }, { "onSamplerMuteChanged 0 2 1" } },
        { "keyer", [&] { relay.keyerChanged (firstSlot2, new tracks_db::KeyerObject ("ff00ff00,2,0.25,0.5")); },
          { "onSamplerKeyerChanged 0 2 " + number ((double) 0xff00ff00u) + " 2 0.25 0.5" } },
        { "fifteenth, nineteenth, twentieth",
          [&]
          {
              relay.playableRangeChanged (firstSlot2, 0.0, 0.0);
              relay.loadingStateChanged (firstSlot2, true, false);
              relay.spareNotification (firstSlot2);
          },
          { "onSamplerEventB", "onSamplerEventC", "onSamplerEventG" } },
        { "recording", [&] { relay.recorderStateChanged ({ true, 3, false }); }, { "onRecordingStateChanged 1" } },
        { "waiting for a deck", [&] { relay.recorderStateChanged ({ true, 3, true }); }, { "onRecordingStateChanged 0" } },
        { "record folder", [&] { relay.recordPathChanged ("/rec"); }, { "onRecordFolderChanged /rec" } },
        { "record info", [&] { relay.recordingFilesChanged ("/rec/a.wav;/rec/b.wav"); },
          { "onRecordInfoChanged /rec/a.wav;/rec/b.wav" } },
        { "tempo of a clock", [&] { FixedClock clock (0, 1, 0); relay.tempoChanged (&clock, 1); }, { "onBeatClockChanged" } },
    };

    for (const auto& c : cases)
    {
        c.notify();
        EXPECT_EQ (take().joinIntoString (" | "), c.expected.joinIntoString (" | ")) << c.name;
    }
}

TEST_F (PluginEventRelayTest, TheBeatClockSendsBarAndPhraseSharesForLoadedDecksOnly)
{
    FixedClock clock (-0.5, 1.5, -2.0);

    struct Case
    {
        int owner;
        bool loaded;
        const char* expected;
    };

    for (const auto& c : { Case { 1, true, "onBeatClockTick 1 25 25 0" }, Case { 2, true, "onBeatClockTick 2 25 25 1" },
                           Case { 1, false, "" }, Case { 16, true, "" }, Case { 32, true, "" } })
    {
        sources.deck (deckA).loaded = c.loaded;
        relay.positionChanged (&clock, c.owner, 0.0, 0.0);
        EXPECT_EQ (take().joinIntoString (" | "), c.expected) << c.owner;
    }

    // Deck C: the host sends it (the plug-in has no channel for it and drops it).
    sources.decks[reinterpret_cast<velqa::Player*> (0x5000)].bit = 4;
    relay.positionChanged (&clock, 4, 0.0, 0.0);
    EXPECT_EQ (take().joinIntoString (" | "), "onBeatClockTick 4 25 25 0");

    EXPECT_EQ (PluginEventRelay::beatShares (0.0, 0.0, 0.0), std::make_pair (0.0, 0.0));
}

TEST_F (PluginEventRelayTest, ASlotsTrackGivesItsPathAVirtualTrackItsVideoAndAnEmptySlotNothing)
{
    const auto folder = juce::File::createTempFile ("relay");
    ASSERT_TRUE (folder.createDirectory());
    tracks::VirtualTrack virtualTrack;
    virtualTrack.setVideo ("/videos/clip.mp4", 0.0, 1.0);
    const auto file = folder.getChildFile ("set.ZindoMedia");
    ASSERT_TRUE (virtualTrack.write (file));
    const auto broken = folder.getChildFile ("broken.zindomedia");
    ASSERT_TRUE (broken.replaceWithText ("<VirtualTrack Length=\"nan\""));

    auto& slot = sources.slot (firstSlot2);

    struct Case
    {
        std::optional<juce::String> file;
        juce::String ownMedia;
        juce::String expected;
    };

    for (const auto& c : { Case { std::nullopt, {}, "" }, Case { file.getFullPathName(), {}, "/videos/clip.mp4" },
                           Case { broken.getFullPathName(), {}, "" }, Case { "/music/a.mp3", "/music/part.wav", "/music/part.wav" },
                           Case { "/music/a.mp3", {}, "/music/a.mp3" } })
    {
        slot.file = c.file;
        slot.ownMedia = c.ownMedia;
        relay.sampleChanged (firstSlot2);
        EXPECT_EQ (take().joinIntoString (" | "), "samplerSlotTrackInfo 0 2 [" + c.expected + "]");
        EXPECT_EQ (relay.getSlotPath (firstSlot2), c.expected);
    }

    folder.deleteRecursively();
}

TEST_F (PluginEventRelayTest, WithoutAPluginObjectNothingIsCalledOrKept)
{
    plugin.reset();
    sources.slot (firstSlot2).file = juce::String ("/music/a.mp3");
    relay.sampleChanged (firstSlot2);
    relay.loopActivated (deckA);
    FixedClock clock (-0.5, 1.5, -2.0);
    relay.positionChanged (&clock, 1, 0.0, 0.0);
    relay.recorderStateChanged ({ true, 1, false });
    EXPECT_EQ (relay.getSlotPath (firstSlot2), "");
}
