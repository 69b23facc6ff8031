// The decks' capture devices: the device word in 0x201B, the refusal of the previewed device,
// the device lists' script hooks and the unplug report, on the registrar's real device lists
// with the message loop pumped.
#include "VideoPluginSettingsFixture.h"

#include "support/MessageLoop.h"
#include "video/DataSourceRegistrar.h"

#include <gtest/gtest.h>

#include <utility>

namespace lumapane_plugin_test
{
namespace
{
using zindo::test::runMessageLoopFor;

class VideoDevices : public VideoPluginSettingsFixture
{
protected:
    void SetUp() override
    {
        plugin.cameras = { "Cam 1", "Cam 2", "Cam 3" };
        setListed (plugin.cameras);
        plugin.activate();
        runMessageLoopFor (30);
        shell.writes.clear();
        shell.scripts.clear();
        shell.rebuilt.clear();
    }

    void TearDown() override { plugin.deactivate(); }

    /** The cameras the registrar's lists show, as its device check would refill them. */
    void setListed (const juce::StringArray& names)
    {
        plugin.cameras = names;
        core->getRegistrar().refillDeviceLists (names);
        runMessageLoopFor (30);
    }

    maquillage::DataSource& devices (int deck) { return core->getRegistrar().getDeviceList (deck); }
};

TEST_F (VideoDevices, LoadingMarksTheDeviceBitAndWritesTheWholeWord)
{
    plugin.loadChannelDevice (0, "device://3");
    EXPECT_EQ (plugin.getDeviceWord(), 1 << 10);
    EXPECT_EQ (shell.writes, juce::StringArray ("201b=400"));
    EXPECT_EQ (plugin.getChannelRecord (0).deviceName, "Cam 3");

    // A second device on the channel releases the first one's bit before setting its own.
    shell.writes.clear();
    plugin.loadChannelDevice (0, "device://1");
    EXPECT_EQ (shell.writes, juce::StringArray ({ "201b=0", "201b=100" }));
    EXPECT_EQ (plugin.getChannelRecord (0).deviceName, "Cam 1");

    // Beyond the 24 marked devices, or beyond the list: nothing is marked, the release still writes.
    plugin.cameras.clear();
    for (int i = 1; i <= 26; ++i)
        plugin.cameras.add ("Cam " + juce::String (i));
    plugin.loadChannelDevice (1, "device://25");
    EXPECT_EQ (plugin.getDeviceWord(), 1 << 8);
    EXPECT_EQ (plugin.getChannelRecord (1).deviceName, "Cam 25");
    shell.writes.clear();
    plugin.releaseChannelDevice (1);
    EXPECT_EQ (shell.writes, juce::StringArray ("201b=100"));
}

TEST_F (VideoDevices, ThePreviewedDeviceIsRefusedWhileTheSettingsPageIsOpen)
{
    shell.settingsPageOpen = true;
    ASSERT_EQ (plugin.getDeviceWord() & 0xff, 0);
    EXPECT_FALSE (plugin.loadChannelDevice (0, "device://1"));
    EXPECT_EQ (plugin.getDeviceWord(), 0);
    EXPECT_TRUE (shell.writes.isEmpty());
    EXPECT_TRUE (plugin.getChannelRecord (0).deviceLoaded) << "the mark and the address stay";

    plugin.loadChannelDevice (1, "device://2");
    EXPECT_EQ (plugin.getDeviceWord(), 1 << 9);

    // With the page closed the same device loads.
    shell.settingsPageOpen = false;
    plugin.loadChannelDevice (0, "device://1");
    EXPECT_EQ (plugin.getDeviceWord(), (1 << 9) | (1 << 8));
}

TEST_F (VideoDevices, StaleOrForgedNumbersSelectNothingAndMarkNothing)
{
    const struct
    {
        const char* address;
        int entry;
    } cases[] = {
        { "device://2", 2 }, { "device://3", 3 }, { "device://4", -1 }, { "device://0", -1 },
        { "device://99999999999", -1 }, { "device://cam", -1 }, { "/music/clip.mp4", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (plugin.deviceListEntryFor (c.address), c.entry) << c.address;

    plugin.loadChannelDevice (0, "device://4");
    plugin.loadChannelDevice (1, "device://4294967297");
    EXPECT_EQ (plugin.getDeviceWord(), 0);
    EXPECT_TRUE (shell.writes.isEmpty());
}

TEST_F (VideoDevices, ADeviceListSelectionRunsTheDecksCameraHook)
{
    devices (1).setSelected (2, true, true);
    runMessageLoopFor (30);
    EXPECT_TRUE (shell.scripts.contains ("playerBCameraChanged(2)")) << shell.scripts.joinIntoString (" ");

    shell.scripts.clear();
    devices (0).setSelected (-1, true, true);
    runMessageLoopFor (30);
    EXPECT_TRUE (shell.scripts.contains ("playerACameraChanged(-1)")) << shell.scripts.joinIntoString (" ");
}

TEST_F (VideoDevices, LoadingByPathKeepsTheDecksListInStep)
{
    plugin.realSelections = true;
    const auto scriptsAfterTheLoop = [&] {
        runMessageLoopFor (30);
        return std::exchange (shell.scripts, {}).joinIntoString (" | ");
    };

    // A device loaded by path selects its entry, and the deck's hook hears of it once; the same
    // address loaded again (as the hook itself does then) tells nobody anything new.
    plugin.stringSetter<11> ("device://2");
    EXPECT_EQ (devices (1).getFirstSelectedIndex(), 2);
    EXPECT_EQ (scriptsAfterTheLoop(), "playerBCameraChanged(2)");
    plugin.stringSetter<11> ("device://2");
    EXPECT_EQ (scriptsAfterTheLoop(), "");

    // The camera the settings page previews, picked in the deck's selector, is refused: its
    // entry is deselected and the hook hears -1.
    shell.settingsPageOpen = true;
    devices (1).setSelected (1, true, true);
    EXPECT_EQ (scriptsAfterTheLoop(), "playerBCameraChanged(1)");
    plugin.stringSetter<11> ("device://1");
    EXPECT_EQ (devices (1).getFirstSelectedIndex(), -1);
    EXPECT_EQ (scriptsAfterTheLoop(), "playerBCameraChanged(-1)");
    shell.settingsPageOpen = false;

    // A number beyond the list has no entry to select; the other deck's list is left alone.
    plugin.stringSetter<10> ("device://3");
    plugin.stringSetter<10> ("device://9");
    EXPECT_EQ (devices (0).getFirstSelectedIndex(), 3);
    EXPECT_EQ (devices (1).getFirstSelectedIndex(), -1);
    EXPECT_EQ (scriptsAfterTheLoop(), "playerACameraChanged(3)");

    // A file loaded by path gives the deck "Player" back.
    const juce::TemporaryFile clip (".mp4");
    ASSERT_TRUE (clip.getFile().replaceWithText ("not a video"));
    change (0x2008, true);
    shell.scripts.clear();
    plugin.stringSetter<10> (clip.getFile().getFullPathName());
    EXPECT_EQ (devices (0).getFirstSelectedIndex(), 0);
    EXPECT_EQ (scriptsAfterTheLoop(), "playerACameraChanged(0)");
}

TEST_F (VideoDevices, AnUnpluggedCameraIsReportedForItsDeckOnlyAndAnAddedOneOnlyRebuildsTheChoices)
{
    plugin.loadChannelDevice (0, "device://1");
    plugin.loadChannelDevice (1, "device://3");
    EXPECT_EQ (plugin.getLastKnownDeviceCount(), 4);

    // A camera added: the choices of 0x201A are rebuilt, nothing is reported.
    setListed ({ "Cam 1", "Cam 2", "Cam 3", "Cam 4" });
    EXPECT_TRUE (shell.rebuilt.contains (0x201A));
    EXPECT_TRUE (shell.messageBoxes.isEmpty());
    EXPECT_FALSE (shell.scripts.contains ("playerBCameraChanged(1);"));

    // Deck B's camera goes; deck A's stays listed.
    shell.scripts.clear();
    setListed ({ "Cam 1", "Cam 2" });
    EXPECT_TRUE (shell.scripts.contains ("playerBCameraChanged(1);")) << shell.scripts.joinIntoString (" ");
    EXPECT_FALSE (shell.scripts.contains ("playerACameraChanged(1);"));
    EXPECT_EQ (shell.messageBoxes, juce::StringArray ("2|You unplugged an opened Video Device|"
                                                      "A Video Device has been unplugged and has been unloaded from the player.|OK"));

    // The same count again reports nothing more.
    shell.messageBoxes.clear();
    setListed ({ "Cam 1", "Cam 5" });
    EXPECT_TRUE (shell.messageBoxes.isEmpty());
}

} // namespace
} // namespace lumapane_plugin_test
