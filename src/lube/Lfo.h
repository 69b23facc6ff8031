#pragma once

#include "pipes/Ports.h"

#include <array>
#include <cstdint>
#include <memory>

namespace lube
{

/** A low-frequency oscillator for the user interface (blinking, fading): turns the time on its
    time input into a periodic value on its output. Usually fed by a lube::Clock or a
    lube::PermanentClock.

    Only restart and time make the oscillator recompute; the shape inputs (waveform, period,
    offset, amplitude, phase, cycles) are read afresh at each computation. The cycle count runs
    from the first computation, or from the first one after restart fired; with cycles of 1 or
    more the output holds the value at the end of a period once they are over. A period below
    1 ms counts as 1 ms.

    Message thread only. Computing allocates nothing. */
class Lfo : public pipes::Filter
{
public:
    enum WaveformIndex : std::int32_t
    {
        sawToothDown = 0,
        sawToothUp = 1,
        triangle = 2,
        square = 3,
        sine = 4
    };

    /** One period's shape, over the phase x (a period runs from 0 to 1). */
    class Waveform
    {
    public:
        virtual ~Waveform() = default;
        virtual float evaluate (float x) const = 0;
    };

    /** 1 - 2x. */
    class SawToothDownWaveform final : public Waveform
    {
    public:
        float evaluate (float x) const override;
    };

    /** 2x - 1. */
    class SawToothUpWaveform final : public Waveform
    {
    public:
        float evaluate (float x) const override;
    };

    /** 0 up to 1 at a quarter, down to -1 at three quarters, back to 0 at 1; 0 outside [0, 1]. */
    class TriangleWaveform final : public Waveform
    {
    public:
        float evaluate (float x) const override;
    };

    /** 1 for the first half, -1 from the middle on. */
    class SquareWaveform final : public Waveform
    {
    public:
        float evaluate (float x) const override;
    };

    /** One sine period. */
    class SineWaveform final : public Waveform
    {
    public:
        float evaluate (float x) const override;
    };

    Lfo();
    ~Lfo() override;

    juce::String getName() const override { return "Lfo"; }

    /** Restart heard: the next computation starts a new cycle count. */
    void portChanged (pipes::ConnectionPortBase* port) override;

    // Ports, in declaration order.
    pipes::Input<pipes::TriggerPort> restart;
    /** Milliseconds; 0 at first. */
    pipes::Input<pipes::TimePort> time;
    /** "SawToothDown", "SawToothUp", "Triangle", "Square" or "Sine"; SawToothDown at first. An
        index outside these gives a flat output at the offset. */
    pipes::Input<pipes::EnumPort> waveform;
    /** Milliseconds; 0 at first. */
    pipes::Input<pipes::IntPort> period;
    pipes::Input<pipes::FloatPort> offset;
    /** 1 at first. */
    pipes::Input<pipes::FloatPort> amplitude;
    /** Fraction of a period added to the phase. */
    pipes::Input<pipes::FloatPort> phase;
    /** Number of periods to run; 0 or less runs without end. */
    pipes::Input<pipes::IntPort> cycles;
    /** amplitude x waveform (phase) + offset. */
    pipes::Output<pipes::FloatPort> output;

protected:
    void process() override;

private:
    static constexpr std::int64_t notStarted = -1;

    std::array<std::unique_ptr<Waveform>, 5> waveforms;
    /** When the current cycle count started, in milliseconds. */
    std::int64_t origin = notStarted;
};

} // namespace lube
