// Decks A and B and their video: channel loads directly or through the load thread, cameras
// that hold a deck, the clone commands, the saved video link and the loads by path or dragged
// item, on a core that logs its loads and the shell's deck operations.

#include "VideoPluginSettingsFixture.h"

#include "control/ControlCenter.h"
#include "pluginsdk/DeckNumbers.h"
#include "support/MessageLoop.h"
#include "support/TestAliases.h"

#include <gtest/gtest.h>

namespace
{
using namespace lumapane_plugin_test;

/** Records the string each of its controls receives. */
class Tracker : public control::Controlled
{
public:
    Tracker()
    {
        setOwnerInfo (3, 1, "Tracker");
        addControl (1, "LoadTrackInPlayerAByPath", "Load Track In Player A By Path",
                    new control::StringMethodInputControl<Tracker> (*this, &Tracker::loadA));
        addControl (2, "LoadAudioInPlayerAByPath", "Load Audio In Player A By Path",
                    new control::StringMethodInputControl<Tracker> (*this, &Tracker::audioA));
    }

    void loadA (const juce::String& path) { received.add ("track A '" + path + "'"); }
    void audioA (const juce::String& path) { received.add ("audio A '" + path + "'"); }

    juce::StringArray received;
};

class VideoCouplingTest : public VideoPluginSettingsFixture
{
protected:
    VideoCouplingTest()
    {
        plugin.registerControls (9);
        shell.published.clear();
        file = folder.getChildFile ("clip.mp4");
        file.replaceWithText ("not really a video");
    }

    ~VideoCouplingTest() override { folder.deleteRecursively(); }

    bool waitForLoads (int count)
    {
        return zindo::test::runMessageLoopUntil ([&] { return core->loadCount() >= count; });
    }

    juce::File folder { juce::File::createTempFile ("coupling") };
    juce::File file;
    bool madeFolder = folder.createDirectory().wasOk();
};
} // namespace

//==============================================================================
TEST_F (VideoCouplingTest, ACameraHoldsTheDeckUntilItsVideoIsReloaded)
{
    ASSERT_TRUE (plugin.loadChannelMedia (0, "device://2", 0, false, false, false));
    EXPECT_EQ (core->takeLoads(), juce::StringArray ("0 device://2 direct"));
    EXPECT_EQ (plugin.getDeviceWord(), 1 << 9);
    EXPECT_EQ (plugin.getChannelRecord (0).deviceName, "USB Camera");
    EXPECT_TRUE (shell.writes.contains ("201b=200"));

    // A file for the deck is only remembered while the camera is shown.
    EXPECT_TRUE (plugin.loadChannelMedia (0, file.getFullPathName(), 7, false, false, false));
    EXPECT_EQ (core->loadCount(), 0);
    EXPECT_EQ (plugin.getChannelRecord (0).mediaPath, file.getFullPathName());

    plugin.triggerMethod<73>();
    ASSERT_TRUE (waitForLoads (1));
    EXPECT_EQ (core->takeLoads(), juce::StringArray ("0 " + file.getFullPathName() + " #7"));
    EXPECT_EQ (plugin.getDeviceWord(), 0);
    EXPECT_FALSE (plugin.getChannelRecord (0).deviceLoaded);

    // The device the settings page previews cannot be taken; another can.
    shell.settingsPageShown = true;
    EXPECT_FALSE (plugin.loadChannelMedia (1, "device://1", 0, false, false, false));
    EXPECT_TRUE (plugin.loadChannelMedia (1, "device://2", 0, false, false, false));
}

TEST_F (VideoCouplingTest, AnEmptyPathGoesStraightToTheCoreOnlyWhileTheLoadThreadIsIdle)
{
    EXPECT_TRUE (plugin.loadChannelMedia (0, {}, 0, false, false, false));
    EXPECT_EQ (core->takeLoads(), juce::StringArray ("0  direct"));

    // A slow load: the queue stays open to the message thread and the unload waits its turn.
    core->holdLoads = true;
    ASSERT_TRUE (plugin.loadChannelMedia (0, "first.mp4", 3, true, false, false));
    ASSERT_TRUE (plugin.loadChannelMedia (2, "pad.mp4", 0, false, true, false));
    juce::Thread::sleep (20);
    EXPECT_TRUE (plugin.loadChannelMedia (0, {}, 0, false, false, false));
    EXPECT_EQ (core->loadCount(), 0);
    core->holdLoads = false;

    ASSERT_TRUE (waitForLoads (3));
    EXPECT_EQ (core->takeLoads(), juce::StringArray ({ "0 first.mp4 #3 hw", "2 pad.mp4 sampler", "0 " }));
}

TEST_F (VideoCouplingTest, RefusedLoadsClearTheChannel)
{
    core->refused.add ("bad.mp4");
    core->refused.add ("");
    EXPECT_FALSE (plugin.loadChannelMedia (1, {}, 5, false, false, false));
    EXPECT_EQ (plugin.getChannelRecord (1).trackId, 0);

    ASSERT_TRUE (plugin.loadChannelMedia (1, "bad.mp4", 5, false, false, false));
    EXPECT_EQ (plugin.getChannelRecord (1).mediaPath, "bad.mp4");
    ASSERT_TRUE (waitForLoads (1));
    // The refusal comes back as message 9 and clears the channel on the message thread.
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return plugin.getChannelRecord (1).mediaPath.isEmpty(); }));
    EXPECT_EQ (plugin.getChannelRecord (1).trackId, 0);
}

TEST_F (VideoCouplingTest, ClonesHandTheOtherDecksMediaToTheDeckLoader)
{
    zindo::test::TestAliases aliases;
    Tracker tracker;
    control::ControlCenter centre;
    centre.setHead (&tracker);
    aliases.registerAlias ("fam(Tracker).LoadTrackInPlayerAByPath", control::ControlAddress (3, 1, 0, 1));
    aliases.registerAlias ("fam(Tracker).LoadAudioInPlayerAByPath", control::ControlAddress (3, 1, 0, 2));
    plugin.setAliasTranslator (&aliases);
    plugin.setControlCenter (&centre);

    // Deck B is empty: the empty path goes to the loader, then the host is told to ignore it.
    plugin.triggerMethod<83>();
    EXPECT_EQ (tracker.received, juce::StringArray ("track A ''"));
    EXPECT_EQ (shell.calls, juce::StringArray ("ignoreNotification 2 1"));

    plugin.getChannelRecord (1).mediaPath = "/music/b.mp4";
    plugin.triggerMethod<85>();
    EXPECT_EQ (tracker.received[1], "audio A '/music/b.mp4'");
    EXPECT_EQ (shell.calls.size(), 1);  // audio only tells the host nothing

    // Video only from a deck that shows a camera: the same address, even with separate
    // loading off.
    ASSERT_TRUE (plugin.loadChannelMedia (1, "device://1", 0, false, false, false));
    core->takeLoads();
    plugin.triggerMethod<84>();
    EXPECT_EQ (core->takeLoads(), juce::StringArray ("0 device://1 direct"));
    EXPECT_EQ (plugin.getChannelRecord (0).deviceAddress, "device://1");

    // A translator that does not know the alias leaves the loader alone.
    plugin.setAliasTranslator (nullptr);
    plugin.triggerMethod<83>();
    EXPECT_EQ (tracker.received.size(), 2);
    plugin.setControlCenter (nullptr);
}

TEST_F (VideoCouplingTest, LockingAndCouplingFlags)
{
    // Locked without a different video is not locked.
    plugin.setDeckVideoCoupling (0, 4, false, true);
    EXPECT_FALSE (plugin.isDeckVideoLocked (0));
    EXPECT_EQ (shell.calls, juce::StringArray ("lookupTrack 0 4"));
    EXPECT_EQ (shell.published, juce::StringArray ({ "75=false", "77=false" }));

    const int deckB = pluginsdk::deckindex::deckB;
    plugin.setDeckVideoCoupling (deckB, 4, true, true);
    EXPECT_TRUE (plugin.isDeckVideoLocked (deckB) && plugin.hasDifferentVideo (deckB));
    // The host answers by deck number: deck B's answer shows on B only.
    shell.published.clear();
    plugin.answerTrackLookup (pluginsdk::deckNumberOfIndex (deckB), u"Artist", u"Title");
    EXPECT_EQ (shell.published, juce::StringArray ({ "82=Artist", "81=Title" }));
    // A number of no video deck changes nothing.
    shell.published.clear();
    plugin.answerTrackLookup (pluginsdk::deckNumberOfIndex (pluginsdk::deckindex::videoDeckCount), u"Other", u"Other");
    plugin.answerTrackLookup (pluginsdk::deckNumberOfIndex (pluginsdk::deckindex::deckA) - 1, u"Other", u"Other");
    EXPECT_TRUE (shell.published.isEmpty()) << shell.published.joinIntoString (" ");

    // Unlocking removes the link whether the track had one or not.
    shell.calls.clear();
    shell.published.clear();
    plugin.logicSetter<75> (false);
    EXPECT_EQ (shell.calls, juce::StringArray ({ "lookupTrack 0 0", "writeDeckVideoLink 0 '' 0" }));
    EXPECT_EQ (shell.published, juce::StringArray ({ "75=false", "77=false" }));

    // Locking saves the shown video with the track, then the flags are read again from the
    // deck: a video that is not the track's file and is now its link.
    shell.calls.clear();
    plugin.getChannelRecord (0).mediaPath = "/v/clip.mp4";
    plugin.getChannelRecord (0).trackId = 9;
    core->usedSlots.add (0);
    shell.linkedVideos.add ("/v/clip.mp4");
    plugin.logicSetter<75> (true);
    EXPECT_EQ (shell.calls, juce::StringArray ({ "writeDeckVideoLink 0 '/v/clip.mp4' 9", "lookupTrack 0 9" }));
    EXPECT_TRUE (plugin.isDeckVideoLocked (0) && plugin.hasDifferentVideo (0));

    // The deck's own file is no different video; a free channel clears both flags.
    shell.trackFiles.add ("/v/clip.mp4");
    plugin.deckMediaChanged (1);
    EXPECT_FALSE (plugin.hasDifferentVideo (0) || plugin.isDeckVideoLocked (0));
    core->usedSlots.clear();
    plugin.setDeckVideoCoupling (0, 0, true, true);
    plugin.deckMediaChanged (1);
    EXPECT_FALSE (plugin.hasDifferentVideo (0) || plugin.isDeckVideoLocked (0));
}

TEST_F (VideoCouplingTest, LoadingByPath)
{
    const auto path = file.getFullPathName();

    // Separate loading off: a file path is ignored, a device address is not.
    plugin.stringSetter<10> (path);
    EXPECT_TRUE (shell.calls.isEmpty());
    EXPECT_EQ (core->loadCount(), 0);
    plugin.stringSetter<10> ("device://2");
    EXPECT_EQ (core->takeLoads(), juce::StringArray ("0 device://2 direct"));
    EXPECT_EQ (plugin.getSelectedEntries(), juce::StringArray ("data://video/devicesA 2 select"));

    change (0x2008, true);
    plugin.stringSetter<10> (folder.getChildFile ("missing.mp4").getFullPathName());
    EXPECT_EQ (shell.calls, juce::StringArray ("refreshDeckItem 0"));

    shell.calls.clear();
    plugin.stringSetter<11> (path);
    ASSERT_TRUE (waitForLoads (1));
    EXPECT_EQ (core->takeLoads(), juce::StringArray ("1 " + path));
    EXPECT_EQ (shell.calls, juce::StringArray ("loadFileInDeck 1 " + path));
    EXPECT_EQ (plugin.getSelectedEntries()[1], "data://video/devicesB 0 select");

    // A refused device deselects its entry; a deck that cannot take media ignores files.
    shell.settingsPageShown = true;
    plugin.stringSetter<11> ("device://1");
    EXPECT_EQ (plugin.getSelectedEntries()[2], "data://video/devicesB 1 deselect");
    shell.calls.clear();
    shell.canReplaceMedia = false;
    plugin.stringSetter<10> (path);
    EXPECT_TRUE (shell.calls.isEmpty());
}

TEST_F (VideoCouplingTest, LoadingByDraggedItem)
{
    shell.dragged = { file.getFullPathName(), 12.5, 40.0, 21 };

    // Separate loading off: nothing, not even the look-up.
    plugin.stringSetter<8> ("collection://track/21");
    EXPECT_TRUE (shell.calls.isEmpty());

    change (0x2008, true);
    plugin.stringSetter<8> ("collection://track/21");
    ASSERT_TRUE (waitForLoads (1));
    EXPECT_EQ (core->takeLoads(), juce::StringArray ("0 " + file.getFullPathName() + " #21"));
    EXPECT_EQ (shell.calls, juce::StringArray ({ "getTrackVideoSource collection://track/21",
                                                 "loadUriInDeck 0 collection://track/21", "lookupTrack 0 21" }));
    EXPECT_TRUE (plugin.hasDifferentVideo (0));

    // Only that part of the file plays.
    ASSERT_FALSE (core->messages.empty());
    const auto& partial = core->messages.back();
    EXPECT_EQ (partial.getKind(), ControlMessage::PartialTrack);
    EXPECT_EQ (partial.getKind(), 27);
    EXPECT_EQ (partial.getTarget(), 0);
    EXPECT_DOUBLE_EQ ((double) partial.getArgument (1), 12.5);
    EXPECT_DOUBLE_EQ ((double) partial.getArgument (2), 40.0);

    // A whole file sends no part; a file that is gone makes the deck refresh its item.
    core->messages.clear();
    shell.dragged.end = -1.0;
    plugin.stringSetter<9> ("collection://track/21");
    ASSERT_TRUE (waitForLoads (1));
    EXPECT_TRUE (core->messages.empty());
    shell.calls.clear();
    shell.dragged.path = folder.getChildFile ("gone.mp4").getFullPathName();
    plugin.stringSetter<9> ("collection://track/22");
    EXPECT_EQ (shell.calls, juce::StringArray ({ "getTrackVideoSource collection://track/22", "refreshDeckItem 1" }));
}
