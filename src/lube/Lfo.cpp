#include "lube/Lfo.h"

#include <algorithm>
#include <cmath>

namespace lube
{

float Lfo::SawToothDownWaveform::evaluate (float x) const
{
    return 1.0f - 2.0f * x;
}

float Lfo::SawToothUpWaveform::evaluate (float x) const
{
    return 2.0f * x - 1.0f;
}

float Lfo::TriangleWaveform::evaluate (float x) const
{
    if (x < 0.0f || x > 1.0f)
        return 0.0f;

    if (x < 0.25f)
        return 4.0f * x;

    if (x < 0.75f)
        return 2.0f - 4.0f * x;

    return 4.0f * x - 4.0f;
}

float Lfo::SquareWaveform::evaluate (float x) const
{
    return x < 0.5f ? 1.0f : -1.0f;
}

float Lfo::SineWaveform::evaluate (float x) const
{
    return std::sin (x * 6.2831855f);
}

//==============================================================================
Lfo::Lfo() : output (*this)
{
    waveform.addValue ("SawToothDown", sawToothDown);
    waveform.addValue ("SawToothUp", sawToothUp);
    waveform.addValue ("Triangle", triangle);
    waveform.addValue ("Square", square);
    waveform.addValue ("Sine", sine);

    amplitude.setValue (1.0f);

    waveforms[sawToothDown] = std::make_unique<SawToothDownWaveform>();
    waveforms[sawToothUp] = std::make_unique<SawToothUpWaveform>();
    waveforms[triangle] = std::make_unique<TriangleWaveform>();
    waveforms[square] = std::make_unique<SquareWaveform>();
    waveforms[sine] = std::make_unique<SineWaveform>();

    addInput (restart);
    addInput (time);
}

Lfo::~Lfo() = default;

void Lfo::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &restart)
    {
        // Made clean again at once, so that the next firing of its source is heard too.
        restart.update();
        origin = notStarted;
    }

    pipes::Filter::portChanged (port);
}

void Lfo::process()
{
    const auto now = time.getValue().toMilliseconds();
    const auto cycleCount = cycles.getValue();
    // A period of 0 would divide by zero; anything below a millisecond is as fast as the clock.
    const auto periodMs = std::max (1, period.getValue());

    float f = 0.0f;

    if (origin == notStarted)
    {
        origin = now;
    }
    else if (cycleCount < 1 || now < origin + static_cast<std::int64_t> (cycleCount) * periodMs)
    {
        // Endless oscillation keeps the origin within the current period, so that the 32-bit
        // difference below never overflows however long the oscillator runs.
        if (cycleCount < 1)
            origin += ((now - origin) / periodMs) * periodMs;

        const auto elapsed = static_cast<std::int32_t> (now - origin);
        f = static_cast<float> (elapsed % periodMs) / static_cast<float> (periodMs);
    }
    else
    {
        f = 1.0f;
    }

    auto x = phase.getValue() + f;

    // Exactly 1 stays 1 (the end of a period), and a negative phase is left alone.
    if (x > 1.0f)
        x = std::fmod (x, 1.0f);

    const auto index = waveform.getValue();
    const auto shape = index >= 0 && index < static_cast<std::int32_t> (waveforms.size())
                           ? waveforms[static_cast<std::size_t> (index)]->evaluate (x)
                           : 0.0f;

    output.setValue (amplitude.getValue() * shape + offset.getValue());
}

} // namespace lube
