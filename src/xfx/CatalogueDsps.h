#pragma once

#include "xfx/Dsp.h"

namespace xfx
{

/** The effect line's resonant four-pole low-pass with soft saturation between its stages.
    Visible parameters: "Wet/Dry mix", "Freq" (Hz), "Rez", "Sat Color", "Sat Amount".
    Starting it brings Rez back to 0.3 and Sat Color to 0.2. */
class LowPassDsp : public Dsp
{
public:
    LowPassDsp();
    void getParameterText (int index, float value, char* buffer) override;
};

/** The effect line's high-pass: one to ten second-order sections in series whose corners can be
    spread around the set frequency, the resonance shared out over them. Visible parameters:
    "WetDry", "Frequency" (Hz), "Resonance", "Stages", "Spread" (percent). */
class HiPassDsp : public Dsp
{
public:
    HiPassDsp();
    void getParameterText (int index, float value, char* buffer) override;

    /** The corner of section index (from 0) of stages sections. */
    static double stageFrequency (double frequency, double spread, int stages, int index) noexcept;
};

/** The effect line's stereo echo: a new delay time glides in over "TimeEnvelop" (bending the
    echoes' pitch), the echoes pass a low-pass in the feedback path and a linked limiter guards
    the output. Stopped, the line is fed silence and the tail rings out while the dry signal
    returns. Visible parameters: "WetDry", "Time" (ms), "Feedback", "LowPassFrequency" (Hz),
    "Q" (the echo filter's mix), "TimeEnvelop" (ms); both times follow the beat. */
class DelayDsp : public Dsp
{
public:
    DelayDsp();
    void getParameterText (int index, float value, char* buffer) override;
};

/** The effect line's flanger: a short stereo delay swept around "Time" by half the "Sweep",
    scaled by "Depth (%)", with one of five oscillator shapes ("LFO": sine, triangle, sawtooth,
    square, held random) whose period is "Speed" (ms, follows the beat); the feedback-weighted
    echo is added to the dry signal at "Level". */
class FlangerDsp : public Dsp
{
public:
    FlangerDsp();
    void getParameterText (int index, float value, char* buffer) override;
};

} // namespace xfx
