#pragma once

namespace velqa
{

/** What the CDJ-2000nexus driver calls on its control mapping: the hardware events of each
    changed input field, the deck assignment and the hand-over of the analog controls' present
    positions. Every call is made on the message thread. The mapping drives the player's
    lamps and displays through the device's setters. */
class CDJ2000NexusMapping
{
public:
    virtual ~CDJ2000NexusMapping() = default;

    /** The user chose Player A to D (0..3) on the player's display. */
    virtual void assignPlayer (int playerIndex) = 0;

    /** Right after assignPlayer: the positions of the reverse switch, the two knobs (0..1) and
        the pitch fader (0..1), to be set directly, without take-over. */
    virtual void pushCurrentState (bool reverse, double knob1, double knob2, double pitchFader) = 0;

    /** In place of pushCurrentState on players with one knob and no reverse switch to hand
        over: knob 1 (0..1) and the pitch fader (0..1), set directly. */
    virtual void pushKnobAndPitch (double /*knob*/, double /*pitchFader*/) {}

    /** The device goes away: the mapping stops acting and gives its player slot back. */
    virtual void detach() = 0;

    /** A button bit of dword A (byte 1) or B (byte 5) changed; the state flags of B (bits 23,
        26, 29, 30, 31) are reported through the rotary, jog and strip calls instead. */
    virtual void buttonChanged (char dword, int bit, bool pressed) = 0;
    virtual void knobChanged (int knob, double value) = 0;
    virtual void rotaryMoved (int difference) = 0;
    virtual void pitchFaderMoved (double value) = 0;
    virtual void jogMoved (int difference, bool touched, bool moving, double speed) = 0;
    virtual void touchStripChanged (bool touched, double position) = 0;
};

} // namespace velqa
