// The video plug-in as a DJ switches it in the shipped program: with "Activate Video" on (its
// default here) the program loads LumapaneFull.so beside it at start and connects it; ticking
// the setting off on the Video page unloads it (no deck shows video, so nothing is asked), and
// ticking it on again loads it again. The decks and mixer stay; the program ends cleanly.

#include "RunningProgram.h"

namespace
{

using namespace zindo::test;

class VideoPluginRoad : public RunningProgram
{
protected:
    /** The lines of the dump's last block that start with the text. */
    juce::StringArray lastBlockLines (const juce::String& start) const
    {
        juce::StringArray lines;
        lines.addLines (layoutDump().loadFileAsString());
        while (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
            lines.remove (lines.size() - 1);

        juce::StringArray found;
        for (int i = lines.size(); --i >= 0;)
        {
            if (lines[i].isEmpty())
                break;
            if (lines[i].startsWith (start))
                found.insert (0, lines[i]);
        }
        return found;
    }

    static Place placeOf (const juce::String& line)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        const auto numbers = juce::StringArray::fromTokens (fields[fields.size() - 1], " ", {});
        return { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
    }

    /** How often the trace says this about the plug-in. */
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

    juce::String storedValue (const juce::String& name) const
    {
        const auto xml = juce::parseXML (home.getChildFile (".config/Brelvox/Brelvox.settings"));
        if (xml == nullptr)
            return {};
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == name)
                return value->getStringAttribute ("val", value->getAllSubText());
        return {};
    }

    bool clickActivateVideo()
    {
        if (! waitFor ([&] { return ! lastBlockLines ("preferencesText\tActivate Video\tActivate Video:\t").isEmpty(); }, 30))
            return false;
        const auto caption = placeOf (lastBlockLines ("preferencesText\tActivate Video\t")[0]);
        return click ({ caption.x + 2 * caption.width - 20, caption.y + 6, 20, 20, true });
    }
};

TEST_F (VideoPluginRoad, SwitchingActivateVideoOffAndOnUnloadsAndLoadsThePlugin)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 1; }, 30)) << "not connected at start";
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 1);

    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }) && pressKeys ({ "ctrl+comma" })
                 && waitFor ([&] { return lastBlockLines ("preferencesButton\t").size() >= 9; }, 30));
    ASSERT_TRUE (click (placeOf (lastBlockLines ("preferencesButton\tVideo\t")[0])));

    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("unloaded LumapaneFull.so") == 1; }, 30)) << "not unloaded";

    ASSERT_TRUE (clickActivateVideo());
    ASSERT_TRUE (waitFor ([&] { return traced ("connected LumapaneFull.so") == 2; }, 30)) << "not loaded again";
    EXPECT_EQ (traced ("loaded LumapaneFull.so"), 2);

    // The desk is still there and the program ends cleanly, the setting on.
    EXPECT_TRUE (layoutDump().loadFileAsString().contains ("menuButton"));
    juce::Thread::sleep (1500);
    ASSERT_TRUE (terminate());
    EXPECT_EQ (storedValue ("Activate Video"), "1");
}

} // namespace
