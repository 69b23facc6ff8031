// Cameras in the shipped program, video active. The machines that run these tests have no camera
// and cannot load a loopback camera module, so the test gives the program camera nodes of its own:
// files "video<N>" in a folder the capture layer reads instead of /dev (ZINDO_VIDEO_DEVICES), whose
// V4L2 calls a library preloaded into the program answers (fake_v4l2_nodes.c) with a webcam's
// answers and a flat red YUYV picture, rows padded. Everything above the ioctls is the program's
// own: the V4L2 backend, the capture thread, the conversion, the plug-in's device checks and the
// skin's lists. Removing a node's file unplugs that camera.
//
// The plug-in's device check reads the cameras on its worker every 10 s, so a camera plugged or
// unplugged while the program runs shows within about that time.
//

#include "RunningProgram.h"

#include <functional>
#include "ScreenGrab.h"

#include <cstdlib>
#include <optional>

namespace
{

using namespace zindo::test;

constexpr const char* cameraName = "Zindo Test Camera";
constexpr const char* metadataName = "Zindo Test Camera Metadata";
constexpr const char* secondCameraName = "Zindo Second Camera";

class VideoDevicesRoad : public RunningProgram
{
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        nodes = home.getChildFile ("devices");
        ASSERT_TRUE (nodes.createDirectory());
    }

    /** A camera node: a capture node named by the card text, or a webcam's metadata node. */
    void plug (int number, const juce::String& card, bool metadataOnly = false)
    {
        ASSERT_TRUE (nodes.getChildFile ("video" + juce::String (number)).replaceWithText (card + "\n" + (metadataOnly ? "metadata\n" : ""), false, false, "\n"));
    }

    void unplug (int number) { ASSERT_TRUE (nodes.getChildFile ("video" + juce::String (number)).deleteFile()); }

    /** Starts the shipped program on the test's camera nodes. */
    void startWithCameras()
    {
        setenv ("ZINDO_VIDEO_DEVICES", nodes.getFullPathName().toRawUTF8(), 1);
        setenv ("FAKE_V4L2_FOLDER", nodes.getFullPathName().toRawUTF8(), 1);
        setenv ("LD_PRELOAD", ZINDO_FAKE_V4L2_NODES, 1);
        startProgram (ZINDO_EXECUTABLE);
        // The tools the test runs afterwards are left alone.
        unsetenv ("LD_PRELOAD");
    }

    /** How many pixels of the area are the camera's red. */
    static int redPixels (const juce::Rectangle<int>& area)
    {
        const auto screen = grabScreen();

        if (! screen.isValid())
            return -1;

        int count = 0;
        const auto clipped = area.getIntersection (screen.getBounds());

        for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
            for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            {
                const auto colour = screen.getPixelAt (x, y);
                if (colour.getRed() > 200 && colour.getGreen() < 60 && colour.getBlue() < 60)
                    ++count;
            }

        return count;
    }

    /** The dump line of the "Preview video device" list on the Video devices tab, empty while
        it does not show. The list sits on the row of its caption. */
    juce::String previewList() const
    {
        const auto captions = lastBlockLines ("preferencesText\tPreview video device\t");

        if (captions.isEmpty())
            return {};

        const auto caption = placeOf (captions[0]);

        for (const auto& line : lastBlockLines ("preferencesCombo\t"))
            if (const auto place = placeOf (line); place.y >= caption.y && place.y < caption.y + caption.height)
                return line;

        return {};
    }

    /** The preferences window's area: the page buttons' row down to the bottom of the screen. */
    juce::Rectangle<int> preferencesArea() const
    {
        const auto buttons = lastBlockLines ("preferencesButton\tGeneral\t");
        const auto first = buttons.isEmpty() ? Place {} : placeOf (buttons[0]);
        return { first.x - 20, first.y, 700, 900 };
    }

    /** The entries of deck B's input selector on the mixer, as its menu shows them (opened,
        read, closed again). */
    juce::StringArray deckBInputs()
    {
        juce::StringArray texts;

        if (! click (readPlaces()["videoInputSourceB"]) || ! waitFor ([&] { return ! lastBlockLines ("menuItem\t").isEmpty(); }, 5))
            return texts;

        for (const auto& line : lastBlockLines ("menuItem\t"))
            texts.add (juce::StringArray::fromTokens (line, "\t", {})[1]);

        runTool ({ "xdotool", "key", "Escape" });
        waitFor ([&] { return lastBlockLines ("menuItem\t").isEmpty(); }, 5);
        return texts;
    }

    /** Clicks the entry of deck B's input selector that has the text, its menu opened first. */
    bool chooseDeckBInput (const juce::String& text)
    {
        return click (readPlaces()["videoInputSourceB"]) && waitFor ([&] { return readMenuItems().count (text) > 0; }, 60)
               && click (readMenuItems()[text]);
    }

    /** The OK button of the unplug report while it shows. */
    std::optional<Place> unplugReportButton() const
    {
        const auto lines = lastBlockLines ("dialogButton\tYou unplugged an opened Video Device\tOK\t");
        return lines.isEmpty() ? std::nullopt : std::optional<Place> (placeOf (lines[0]));
    }

    juce::File nodes;
};

TEST_F (VideoDevicesRoad, TheVideoDevicesTabListsAndPreviewsAPluggedCameraUntilItIsUnplugged)
{
    // A webcam's two nodes: the capture node and its metadata node, which is no camera.
    plug (0, cameraName);
    plug (1, metadataName, true);
    startWithCameras();
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";

    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickAndWaitFor ("Video", [&] { return ! lastBlockLines ("preferencesButton\tVideo devices\t").isEmpty(); }));
    ASSERT_TRUE (clickAndWaitFor ("Video devices", [&] { return ! previewList().isEmpty(); }))
        << lastBlockLines ("preferences").joinIntoString ("\n").replace ("\r", "<CR>");
    EXPECT_EQ (juce::StringArray::fromTokens (previewList(), "\t", {})[2], cameraName);

    // The list holds the capture node only.
    ASSERT_TRUE (click (placeOf (previewList())));
    ASSERT_TRUE (waitFor ([&] { return readMenuItems().count (cameraName) > 0; }, 10)) << lastBlockLines ("menuItem").joinIntoString ("\n");
    EXPECT_EQ (readMenuItems().count (metadataName), 0u);
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Escape" }));

    // The live preview under the list shows the camera's picture: its red fills a large part of
    // the page (the rest of the program shows no such red).
    EXPECT_TRUE (waitFor ([&] { return redPixels (preferencesArea()) > 20000; }, 10)) << redPixels (preferencesArea());

    // Unplugged, the camera leaves the list at the next device check, and its picture goes.
    unplug (0);
    unplug (1);
    EXPECT_TRUE (waitFor ([&] { return ! previewList().contains (cameraName); }, 25))
        << lastBlockLines ("preferences").joinIntoString ("\n");
    EXPECT_LT (redPixels (preferencesArea()), 100);
    ASSERT_TRUE (terminate());
}

TEST_F (VideoDevicesRoad, ADecksDeviceListShowsTheCamerasPluggedAndUnpluggedWhileTheProgramRuns)
{
    startWithCameras();
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoInputSourceB"].visible; }, 20)) << "no input selector on mixer channel B";

    // Deck B's input selector: the channel's own inputs, then its video inputs, "Player" first.
    ASSERT_TRUE (waitFor ([&] { return deckBInputs().contains ("Video Input"); }, 20));
    EXPECT_TRUE (deckBInputs().contains ("Player"));
    EXPECT_FALSE (deckBInputs().contains (cameraName));

    plug (0, cameraName);
    EXPECT_TRUE (waitFor ([&] { return deckBInputs().contains (cameraName); }, 25)) << deckBInputs().joinIntoString (", ");

    unplug (0);
    EXPECT_TRUE (waitFor ([&] { return ! deckBInputs().contains (cameraName); }, 25)) << deckBInputs().joinIntoString (", ");
    ASSERT_TRUE (terminate());
}

TEST_F (VideoDevicesRoad, ACameraChosenForDeckBShowsInItsVideoWindowAndUnpluggedLeavesTheDeckWithAReport)
{
    // A second camera stays plugged in all along, listed after the first: once the first is
    // unplugged it is the lists' first camera, and nobody chose it for a deck.
    plug (0, cameraName);
    plug (1, secondCameraName);
    startWithCameras();
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoInputSourceB"].visible; }, 20)) << "no input selector on mixer channel B";
    ASSERT_TRUE (waitFor ([&] { return deckBInputs().contains (cameraName); }, 25)) << deckBInputs().joinIntoString (", ");

    // VIDEO in the toolbar shows the video bar with the decks' video windows.
    ASSERT_TRUE (click (readPlaces()["videobarPosition"]));
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["videoPlayer2"].visible; }, 60)) << "the video bar does not show";

    const auto windowOfDeckB = [&] {
        const auto place = readPlaces()["videoPlayer2"];
        return juce::Rectangle<int> (place.x, place.y, place.width, place.height);
    };
    const auto redShare = [&] {
        const auto area = windowOfDeckB();
        return area.isEmpty() ? 0.0 : redPixels (area) / (double) (area.getWidth() * area.getHeight());
    };
    EXPECT_LT (redShare(), 0.01) << "deck B shows red before any camera";

    // The camera picked in deck B's selector: its flat red picture fills deck B's window, and
    // deck A's window stays without it.
    // One choice, then what it shows is waited for.
    const auto chooseAndWaitFor = [&] (const juce::String& entry, std::function<bool()> shown) {
        return chooseDeckBInput (entry) && waitFor (shown, 60);
    };
    EXPECT_TRUE (chooseAndWaitFor (cameraName, [&] { return redShare() > 0.5; })) << "red share of deck B's window: " << redShare();
    const auto deckA = readPlaces()["videoPlayer1"];
    EXPECT_LT (redPixels ({ deckA.x, deckA.y, deckA.width, deckA.height }), 100);

    // "Player" (the video inputs' first entry, the lowest "Player" of the menu) gives the deck its
    // own video back, here none; the camera picked again shows again.
    EXPECT_TRUE (chooseAndWaitFor ("Player", [&] { return redShare() < 0.01; })) << "red share of deck B's window: " << redShare();
    EXPECT_TRUE (chooseAndWaitFor (cameraName, [&] { return redShare() > 0.5; })) << "red share of deck B's window: " << redShare();

    // Unplugged while deck B shows it: at the next device check the report comes, and once it is
    // answered deck B's window shows no camera: neither the lost one nor the one still plugged in
    // (both give the same red), on neither deck.
    unplug (0);
    ASSERT_TRUE (waitFor ([&] { return unplugReportButton().has_value(); }, 30))
        << lastBlockLines ("dialogButton").joinIntoString ("\n");
    ASSERT_TRUE (click (*unplugReportButton()));
    EXPECT_TRUE (waitFor ([&] { return ! unplugReportButton().has_value(); }, 10));
    EXPECT_TRUE (waitFor ([&] { return redShare() < 0.01; }, 15)) << "red share of deck B's window: " << redShare();
    juce::Thread::sleep (2000);
    EXPECT_LT (redShare(), 0.01) << "a camera came back on deck B";
    EXPECT_LT (redPixels ({ deckA.x, deckA.y, deckA.width, deckA.height }), 100);
    EXPECT_TRUE (deckBInputs().contains (secondCameraName));

    // Plugged in again, the camera is back in deck B's list, no deck reports a loss, and the deck
    // keeps its own video until the camera is picked again.
    plug (0, cameraName);
    EXPECT_TRUE (waitFor ([&] { return deckBInputs().contains (cameraName); }, 25)) << deckBInputs().joinIntoString (", ");
    EXPECT_FALSE (waitFor ([&] { return unplugReportButton().has_value(); }, 3));
    EXPECT_FALSE (waitFor ([&] { return redShare() > 0.01; }, 5)) << "the camera came back on deck B by itself: " << redShare();
    ASSERT_TRUE (terminate());
}

} // namespace
