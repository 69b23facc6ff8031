#pragma once

#include "settings/SettingsListener.h"
#include "velqa/engine/player/Device.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** Makes the assignment of the two timecode inputs to players A and B controllable from MIDI,
    the keyboard or a skin: control 1 "InvertControlDecks" swaps the assignment, controls 2
    "ControlPlayerA" and 3 "ControlPlayerB" switch timecode control of a player on and off. The
    assignment itself is the four settings "Left Deck controls A/B" and "Right Deck controls
    A/B"; the device writes them through the store and republishes controls 2 and 3 when they
    change. Family AudioController (5), instance 1; category "External Control".

    Message thread only. */
class ExternalControlDevice : public Device,
                              public settings::SettingsListener
{
public:
    enum Control : std::uint8_t { invertControlDecksControl = 1, controlPlayerAControl = 2, controlPlayerBControl = 3 };

    enum Key : int
    {
        leftControlsA = static_cast<int> (0xff020045),
        leftControlsB = static_cast<int> (0xff020046),
        rightControlsA = static_cast<int> (0xff020047),
        rightControlsB = static_cast<int> (0xff020048)
    };

    static constexpr std::uint8_t family = 5;

    /** Listens to the store and reads the assignment at once. */
    explicit ExternalControlDevice (settings::SettingsManager& store);
    ~ExternalControlDevice() override;

    int getNumControls() const override { return 3; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifiers) override;
    control::Controllable* getNextControllable() const override { return nullptr; }

    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** Swaps the decks the two inputs drive; with no input driving a deck only the inverted
        flag turns over. */
    void invertControlDecks();
    /** Gives deck A an input (the one deck B leaves free) or takes its input away (the left
        input first). */
    void controlPlayerA (bool on) { switchPlayer (true, on); }
    void controlPlayerB (bool on) { switchPlayer (false, on); }
    bool isPlayerAControlled() const { return isSet (leftControlsA) || isSet (rightControlsA); }
    bool isPlayerBControlled() const { return isSet (leftControlsB) || isSet (rightControlsB); }
    /** Whether the left input drives B or the right one A, as the assignment last said. */
    bool isInverted() const noexcept { return decksInverted; }

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    bool isSet (int key) const;
    void set (int key, bool on);
    void updateInverted();
    void switchPlayer (bool playerA, bool on);

    settings::SettingsManager& store;
    bool decksInverted = false;

    JUCE_DECLARE_NON_COPYABLE (ExternalControlDevice)
};

} // namespace velqa
