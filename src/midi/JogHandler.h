#pragma once

#include "mapping/Chip.h"
#include "midi/MidiEvent.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace midi
{

/** The heart of the jog presets: turns a jog wheel's movement events, its touch sensor and a
    stop signal into the values of a scratch action (touched, moving, accumulated position,
    velocity, time stamp, position or speed, pitch bend instead of scratching), and fires
    "Commit" after each complete change. The variants read the movement: relative ticks, or
    an absolute position.

    A movement of an untouched wheel bends the pitch when "Pitch Bend when No Touch" is on; the
    bend ends 20 ms after the last such movement. Message thread only. */
class JogHandler : public mapping::Chip,
                   private juce::Timer
{
public:
    static constexpr int bendTimeoutMs = 20;

    ~JogHandler() override;

    void process (mapping::ChipPin& pin) override;

    /** The clock of "Touch Off" and "Stop" (ms); the high-resolution millisecond counter
        unless a test installs its own. */
    void setClock (std::function<double()> newClock) { clock = std::move (newClock); }

    mapping::DoublePin& getVelocity() noexcept { return *velocity; }
    mapping::DoublePin& getPosition() noexcept { return *position; }
    mapping::LogicPin& getUsePosition() noexcept { return *usePosition; }
    mapping::LogicPin& getTouch() noexcept { return *touch; }
    mapping::LogicPin& getMove() noexcept { return *move; }
    mapping::DoublePin& getTimeStamp() noexcept { return *timeStamp; }
    mapping::TriggerPin& getCommit() noexcept { return *commit; }
    mapping::LogicPin& getShouldPitchBend() noexcept { return *shouldPitchBend; }

protected:
    enum class Direction
    {
        both,
        forward,
        backward
    };

    JogHandler();

    /** Adds the outputs; the variant calls it after its own inputs. */
    void addOutputs();

    /** The value of a movement event: velocity, 14-bit or 7-bit controller value, else 0. */
    static int readValue (const MidiEvent& event) noexcept;
    bool isNullValue (int value) const noexcept;

    /** Whether the event is looked at (the position variant skips lone most significant halves). */
    virtual bool accepts (const MidiEvent&) const { return true; }
    /** The movement of the event, before the sensitivity. */
    virtual double movementOf (const MidiEvent& event, int value, Direction direction) = 0;
    /** An event of an untouched, unmoving wheel without bending. */
    virtual void ignored (int) {}
    virtual bool usesPosition() const = 0;
    /** The variant's "Built-in Period" input. */
    virtual double builtInPeriodInput() const = 0;

    mapping::UnsignedShortPin* nullValue;
    mapping::LogicPin* hasNullValue;
    mapping::LogicPin* shouldUsePosition;

private:
    void movementArrived (const MidiEvent& event, Direction direction);
    void touched (double time);
    void touchOff();
    void stopped();
    void timerCallback() override;

    MidiEventPin* midi;
    MidiEventPin* midi2;
    MidiEventPin* midiForward;
    MidiEventPin* midiBackward;
    mapping::DoublePin* touchOnTimeStamp;
    mapping::TriggerPin* touchOffPin;
    mapping::TriggerPin* stopPin;
    mapping::DoublePin* sensitivity;
    mapping::LogicPin* moveTillStop;
    mapping::LogicPin* pitchBendWhenNoTouch;

    mapping::DoublePin* velocity = nullptr;
    mapping::DoublePin* position = nullptr;
    mapping::LogicPin* usePosition = nullptr;
    mapping::LogicPin* touch = nullptr;
    mapping::LogicPin* move = nullptr;
    mapping::DoublePin* timeStamp = nullptr;
    mapping::TriggerPin* commit = nullptr;
    mapping::LogicPin* shouldPitchBend = nullptr;

    std::function<double()> clock;
    double period = 10.0;
    double lastEventTime = -1.0;
    bool isTouched = false;
    bool bendLatch = false;
};

/** A wheel that sends relative ticks: a value in the forward or backward value range stands
    for an increment in the matching tick range (linear in between). */
class JogHandlerTick final : public JogHandler
{
public:
    JogHandlerTick();

    /** The increment of a value, 0 outside both ranges (or for the null value). */
    int incrementOf (int value, Direction direction) const;

private:
    double movementOf (const MidiEvent& event, int value, Direction direction) override;
    bool usesPosition() const override { return shouldUsePosition->getValue(); }
    double builtInPeriodInput() const override { return builtInPeriod->getValue(); }

    mapping::Int2Pin* backwardTicks;
    mapping::UnsignedShort2Pin* backwardValues;
    mapping::Int2Pin* forwardTicks;
    mapping::UnsignedShort2Pin* forwardValues;
    mapping::IntPin* ticksPerTurn;
    mapping::DoublePin* msPerTurn;
    mapping::DoublePin* builtInPeriod;
    // A mapping file may hold 0 or less, which would divide by zero: the last valid value stays.
    mutable int validTicksPerTurn = 128;
};

/** A wheel that sends its absolute position (7 or 14 bits); a jump of a quarter turn or more
    against the direction of travel is a wrap-around, not a reversal. */
class JogHandlerPosition final : public JogHandler
{
public:
    JogHandlerPosition();

private:
    bool accepts (const MidiEvent& event) const override { return ! event.isHiResMsb(); }
    double movementOf (const MidiEvent& event, int value, Direction direction) override;
    void ignored (int value) override;
    bool usesPosition() const override { return true; }
    double builtInPeriodInput() const override { return builtInPeriod->getValue(); }

    mapping::DoublePin* msPerTick;
    mapping::DoublePin* builtInPeriod;
    unsigned short lastValue = 0;
    unsigned short previousValue = 0;
};

} // namespace midi
