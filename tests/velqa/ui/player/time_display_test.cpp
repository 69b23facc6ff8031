// The deck's time display: its texts, the switch between elapsed and remaining time and the
// setting that keeps it per side.

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/player/TimeDisplay.h"

#include <gtest/gtest.h>

namespace
{

using velqa::TimeDisplay;

struct TimeDisplays : ::testing::Test
{
    TimeDisplays()
    {
        for (const auto& [key, name] : { std::pair { TimeDisplay::leftSideSetting, "Player A Time Display" },
                                         std::pair { TimeDisplay::rightSideSetting, "Player B Time Display" } })
        {
            settings::SettingDescriptor descriptor (key);
            descriptor.declareSimple (name, settings::PropertyValue (true));
            store.addDescriptor (descriptor);
        }
    }

    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
};

TEST_F (TimeDisplays, TimesReadAsMinutesSecondsAndTenthsWithTheSignsPlaceKept)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        { 83.46, " 01:23:4" }, { -125.17, "-02:05:1" }, { 0.0, " 00:00:0" },   { 6065.0, " 101:05:0" },
        { 2.3, " 00:02:3" },   { -0.05, "-00:00:0" },   { 59.99, " 00:59:9" }, { 3600.0, " 60:00:0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TimeDisplay::timeText (c.seconds), c.text) << c.seconds;

    juce::String letter;
    const char* letters[] { "", "A", "B", "", "C", "", "", "", "D" };
    for (int mask = 0; mask <= 8; ++mask)
        EXPECT_EQ (velqa::deckLetterFromMask (letter, static_cast<std::uint8_t> (mask)), letters[mask]) << mask;
    EXPECT_EQ (letter, "D");
}

TEST_F (TimeDisplays, TheModeSwitchesAtOnceAndIsKeptForTheSide)
{
    TimeDisplay left (true, &store);
    EXPECT_TRUE (left.isRemainingMode()) << "a fresh installation shows the remaining time";
    EXPECT_EQ (left.getText(), " 00:00:0");
    EXPECT_EQ (left.getLabel().findColour (juce::Label::textColourId), juce::Colour (204, 204, 204));

    int changes = 0;
    struct Count : juce::ChangeListener
    {
        explicit Count (int& c) : count (c) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int& count;
    } listener (changes);
    left.addChangeListener (&listener);

    // 30 s of a 200 s track, elapsed, then remaining without a new position.
    left.setRemainingMode (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    left.setTrackLength (200000.0);
    left.setTime (30000.0);
    EXPECT_EQ (left.getText(), " 00:30:0");
    left.setRemainingMode (true);
    EXPECT_EQ (left.getText(), "-02:50:0");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    left.setRemainingMode (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (changes, 2) << "a change per mode change, none for the same mode";

    // The side's setting follows; the other side keeps its own.
    left.setRemainingMode (false);
    EXPECT_FALSE (store.getProperty (TimeDisplay::leftSideSetting).getBool());
    EXPECT_TRUE (store.getProperty (TimeDisplay::rightSideSetting).getBool());
    EXPECT_FALSE (TimeDisplay (true, &store).isRemainingMode()) << "deck C reads deck A's choice";
    EXPECT_TRUE (TimeDisplay (false, &store).isRemainingMode());
    left.removeChangeListener (&listener);
}

TEST_F (TimeDisplays, TheSamePositionTwiceChangesTheTextOnce)
{
    TimeDisplay right (false, &store);
    right.setTrackLength (180000.0);
    int texts = 0;
    struct Count : juce::Label::Listener
    {
        explicit Count (int& c) : count (c) {}
        void labelTextChanged (juce::Label*) override { ++count; }
        int& count;
    } listener (texts);
    const_cast<juce::Label&> (right.getLabel()).addListener (&listener);

    right.setTime (1000.0);
    right.setTime (1000.0);
    EXPECT_EQ (texts, 1);
    EXPECT_EQ (right.getText(), "-02:59:0");
    const_cast<juce::Label&> (right.getLabel()).removeListener (&listener);
}

TEST_F (TimeDisplays, APlayingDeckMovesItsTimeEveryFrameAndItsTextOnEveryTenthThroughTheTracksEnd)
{
    // Positions a 60 frames a second display reads, across the end of a 1 s track: the text
    // must be that of every position, in both modes, changed only when the tenth or the sign
    // changes.
    for (const bool remaining : { false, true })
    {
        TimeDisplay display (true, nullptr);
        display.setRemainingMode (remaining);
        display.setTrackLength (1000.0);
        int texts = 0;
        struct Count : juce::Label::Listener
        {
            explicit Count (int& c) : count (c) {}
            void labelTextChanged (juce::Label*) override { ++count; }
            int& count;
        } listener (texts);
        auto& label = const_cast<juce::Label&> (display.getLabel());
        label.addListener (&listener);

        int changes = 0;
        juce::String last = display.getText();

        for (int frame = 0; frame <= 90; ++frame)
        {
            const double positionMs = 700.0 + frame * 1000.0 / 60.0;
            display.setTime (positionMs);
            const auto expected = TimeDisplay::timeText ((remaining ? positionMs - 1000.0 : positionMs) / 1000.0);
            ASSERT_EQ (display.getText(), expected) << "remaining " << remaining << ", frame " << frame;
            changes += expected != last ? 1 : 0;
            last = expected;
        }

        EXPECT_EQ (texts, changes) << "remaining " << remaining;
        EXPECT_GE (changes, 14) << "a text for every tenth of 1.5 s";
        label.removeListener (&listener);
    }

    TimeDisplay display (true, nullptr);
    display.setRemainingMode (true);
    display.setTrackLength (1000.0);
    display.setTime (960.0);
    EXPECT_EQ (display.getText(), "-00:00:0");
    display.setTime (1040.0);
    EXPECT_EQ (display.getText(), " 00:00:0") << "past the end the sign goes, the tenth stays";
}

} // namespace
