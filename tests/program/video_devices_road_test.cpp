// The capture layer in the shipped program, video active: the plug-in's device check reads the
// machine's cameras (its /dev/video* nodes that capture; none on a machine without a camera)
// on its worker every 10 s, while the DJ keeps using the program: the preferences open on the
// Video page between two checks and the program ends cleanly afterwards. The Video page does
// not show the plug-in's "Video devices" group yet, and the decks' device lists come with the
// skin's video panels: a camera's picture on a deck and its unplugging are covered with the
// capture layer's fake backend in the unit tests.

#include "RunningProgram.h"

namespace
{

using namespace zindo::test;

class VideoDevicesRoad : public RunningProgram
{
protected:
    int traced (const juce::String& what) const
    {
        juce::StringArray lines;
        lines.addLines (home.getChildFile ("trace.txt").loadFileAsString());
        int count = 0;
        for (const auto& line : lines)
            if (line.endsWith ("\t" + what))
                ++count;
        return count;
    }
};

TEST_F (VideoDevicesRoad, TheDeviceChecksRunWhileTheProgramStaysInUse)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";

    // Past the first periodic check, the preferences still open and show the Video page.
    juce::Thread::sleep (11000);
    ASSERT_TRUE (openPreferences());
    ASSERT_TRUE (clickUntil ("Video", [&] { return ! lastBlockLines ("preferencesText\tActivate Video\t").isEmpty(); }));

    juce::Thread::sleep (10500);
    EXPECT_TRUE (layoutDump().loadFileAsString().contains ("menuButton"));
    ASSERT_TRUE (terminate());
    EXPECT_EQ (traced ("connected LumapaneFull.so"), 1);
}

} // namespace
