#pragma once

#include "xfx/Dsp.h"

namespace xfx
{

/** The filter, delay and flanger processors of the mixer's mini effects, made with the library's
    default configuration. So far they only name and range their parameters (time parameters,
    in milliseconds, are of kind 6 and follow the beat) and leave the signal as it is; their
    signal processing comes with the effects library. */
class LowPassDsp : public Dsp
{
public:
    LowPassDsp();
};

class HiPassDsp : public Dsp
{
public:
    HiPassDsp();
};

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
