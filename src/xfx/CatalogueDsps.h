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

/** The delay and flanger processors of the mixer's mini effects. So far they only name and
    range their parameters (time parameters, in milliseconds, are of kind 6 and follow the beat)
    and leave the signal as it is. */
class DelayDsp : public Dsp
{
public:
    DelayDsp();
};

class FlangerDsp : public Dsp
{
public:
    FlangerDsp();
};

} // namespace xfx
