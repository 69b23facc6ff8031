#include "support/MessageLoop.h"

#include "velqa/core/audio/CardSettingsFile.h"

#include <gtest/gtest.h>

TEST (CardSettings, KeysMatchInAnyCaseAndAWriteReplacesTheOldSpelling)
{
    juce::TemporaryFile folder;
    const auto file = folder.getFile().getChildFile ("Brelvox").getChildFile ("Q58RT2.settings");   // folder not there yet

    {
        velqa::CardSettingsFile settings (file);
        settings.setText ("BLOCKSIZE", "512");
        settings.setInt ("blockSize", 128);
        settings.setBool ("mute2", false);
        settings.setBool ("mute3", true);
        EXPECT_EQ (settings.getInt ("BlockSize", 0), 128);
        EXPECT_TRUE (settings.saveIfNeeded());
    }

    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_EQ (text.indexOfIgnoreCase ("blocksize"), text.lastIndexOfIgnoreCase ("blocksize")) << text;

    velqa::CardSettingsFile again (file);
    EXPECT_EQ (again.getInt ("blocksize", 0), 128);
    EXPECT_FALSE (again.getBool ("MUTE2", true));
    EXPECT_TRUE (again.getBool ("mute3", false));
    EXPECT_TRUE (again.getBool ("absent", true));
    EXPECT_EQ (again.getDouble ("absent", 2.5), 2.5);
    folder.getFile().deleteRecursively();
}

TEST (CardSettings, ChannelSetsAreBase2DigitsLowestRightmost)
{
    EXPECT_EQ (velqa::channelsToText (juce::BigInteger (0xc)), "1100");
    EXPECT_EQ (velqa::channelsToText ({}), "0");
    EXPECT_EQ (velqa::channelsFromText ("1111"), juce::BigInteger (0xf));
    EXPECT_EQ (velqa::channelsFromText ("00"), juce::BigInteger());
    EXPECT_EQ (velqa::channelsFromText ("12"), juce::BigInteger());
    EXPECT_EQ (velqa::channelsFromText (""), juce::BigInteger());
}
