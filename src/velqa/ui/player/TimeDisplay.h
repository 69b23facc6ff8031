#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The deck's time: how far the loaded track has played (" 01:23:4", minutes, seconds and
    tenths, a blank where a minus sign would go) or how much of it is left ("-02:05:1"). A click
    switches between the two; the choice is kept per side of the desk in "Player A Time Display"
    (decks A and C) and "Player B Time Display" (decks B and D), true showing the remaining time,
    and every change is broadcast. Message thread. Not copyable. */
class TimeDisplay : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int leftSideSetting = static_cast<int> (0xff02004b);
    static constexpr int rightSideSetting = static_cast<int> (0xff02004c);

    /** leftSide: the display of deck A or C. The store keeps the side's mode (null: remaining
        time, not kept). */
    TimeDisplay (bool leftSide, settings::SettingsManager* store);
    ~TimeDisplay() override;

    void setTrackLength (double milliseconds) noexcept { trackLengthMs = milliseconds; }
    /** The play position; the text changes only when the shown time does. */
    void setTime (double positionMs);

    void setRemainingMode (bool on);
    bool isRemainingMode() const noexcept { return remainingMode; }

    /** The text of a time in seconds (negative: remaining). */
    static juce::String timeText (double seconds);

    const juce::Label& getLabel() const noexcept { return label; }
    juce::String getText() const { return label.getText(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

private:
    /** What of a time the text shows: its sign and its whole tenths of a second. */
    static std::int64_t shownTenths (double seconds);

    void updateText();
    int settingKey() const noexcept { return leftSide ? leftSideSetting : rightSideSetting; }

    const bool leftSide;
    settings::SettingsManager* store;
    bool remainingMode = true;
    double trackLengthMs = 0.0;
    double shownSeconds = 0.0;
    juce::Label label { "timeDisplay" };

    JUCE_DECLARE_NON_COPYABLE (TimeDisplay)
};

/** "A" for the deck mask 1, "B" for 2, "C" for 4, "D" for 8, else empty; also written into text. */
juce::String deckLetterFromMask (juce::String& text, std::uint8_t mask);

} // namespace velqa
