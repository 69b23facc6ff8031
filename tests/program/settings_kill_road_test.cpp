// A setting a DJ changes in the shipped program survives the program's death: the change is on
// disk within two seconds, and a kill -9 two seconds after the change, then a new start, shows
// the desk as it was changed.

#include "RunningProgram.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace
{

using namespace zindo::test;

class SettingsKillRoad : public RunningProgram
{
};

TEST_F (SettingsKillRoad, FourDecksChosenAndKilledTwoSecondsLaterStartAgainWithFourDecks)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "quadDecksButton", "deckDropZoneA" })) << output();
    ASSERT_FALSE (readPlaces()["deckDropZoneC"].visible) << "a first start shows two decks";

    // One click on 4 DECKS; the desk shows deck C once the program has made the change.
    ASSERT_TRUE (click (readPlaces()["quadDecksButton"]));
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["deckDropZoneC"].visible; }, 60)) << "4 DECKS did not show deck C";
    const auto shown = std::chrono::steady_clock::now();

    // The file holds the new mode once the write-back has run; the time is measured from the
    // moment the desk showed the change (the change itself came up to a dump's pass earlier).
    ASSERT_TRUE (waitFor ([&] { return storedValue ("Deck Mode").isNotEmpty() && storedValue ("Deck Mode") != "0"; }, 10))
        << "the settings file did not take the deck mode: " << settingsFile().loadFileAsString();
    const auto writtenMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - shown).count();
    std::cout << "settings written " << juce::roundToInt (writtenMs) << " ms after the desk showed the change\n";
    EXPECT_LT (writtenMs, 2000.0);
    const auto mode = storedValue ("Deck Mode");

    std::this_thread::sleep_until (shown + std::chrono::seconds (2));
    ASSERT_EQ (kill (pid, SIGKILL), 0);
    waitpid (pid, nullptr, 0);
    pid = -1;

    // The file the killed program left reads whole, with the mode; the next start shows it.
    EXPECT_EQ (storedValue ("Deck Mode"), mode);
    layoutDump().deleteFile();
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "quadDecksButton", "deckDropZoneA" })) << output();
    EXPECT_TRUE (waitFor ([&] { return readPlaces()["deckDropZoneC"].visible && readPlaces()["deckDropZoneD"].visible; }, 30))
        << "the new start shows two decks";
    EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.corrupt-*"), 0)
        << "the file was found damaged";
}

} // namespace
