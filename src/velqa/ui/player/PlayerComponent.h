#pragma once

#include "velqa/engine/player/Device.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace velqa
{

class Player;

/** The on-screen deck: one per deck A to D, and the control device of the Player family for
    its deck (instance 1 to 4). Controllers, the keyboard, skins and the tablet remote address a
    deck's functions by its 165 control ids.

    So far the deck view has no widgets: it describes all 165 controls, and performs and reads
    the transport and pitch controls (PlayPause, PlayPauseNoTorque, CuePlay, PitchValue,
    PitchRange, PitchMode, EmptyPlayer) and the key-lock, loading and loaded outputs over its
    deck controller. The other controls answer not handled. Message thread. Not copyable. */
class PlayerComponent : public juce::Component,
                        public Device
{
public:
    static constexpr std::uint8_t playerFamily = 1;
    static constexpr int numControls = 165;

    enum ControlId : std::uint8_t
    {
        playPause = 1,
        playPauseNoTorque = 2,
        cuePlay = 4,
        pitchValue = 37,
        pitchRange = 38,
        pitchMode = 39,
        emptyPlayer = 91,
        keyLockOutput = 126,
        loading = 131,
        loaded = 132
    };

    /** The deck controller is not owned; the instance is the deck's (1 for deck A). */
    PlayerComponent (Player& player, std::uint8_t instance);
    ~PlayerComponent() override;

    Player& getPlayer() const noexcept { return player; }

    int getNumControls() const override { return numControls; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    bool isOwnAddress (const control::ControlAddress& address) const noexcept;

    Player& player;

    JUCE_DECLARE_NON_COPYABLE (PlayerComponent)
};

} // namespace velqa
