#pragma once

#include "mapping/Chip.h"

#include <cstdint>

namespace mapping
{

/** To the nearest integer, halves to the even neighbour, within the 32-bit range (NaN gives 0). */
std::int32_t roundHalfEven (double value) noexcept;

/** A chip with the input "input" (default "0") and the output "output". */
template <class InputPin, class OutputPin>
class Converter : public Chip
{
protected:
    Converter()
    {
        input = addInput ("input", new InputPin (this), "0");
        output = addOutput ("output", new OutputPin (this));
    }

    InputPin* input;
    OutputPin* output;
};

class PolarToNormal : public Converter<PolarPin, NormalPin> {};
class PolarToLogic : public Converter<PolarPin, LogicPin> {};
class NormalToSelector : public Converter<NormalPin, IntPin> {};
class NormalToInteger : public Converter<NormalPin, IntPin> {};
class NormalToPolar : public Converter<NormalPin, PolarPin> {};
class NormalToLogic : public Converter<NormalPin, LogicPin> {};
class NormalFilter : public Converter<NormalPin, NormalPin> {};

/** On for x >= 0. */
class IntegerSign : public Converter<IntPin, LogicPin>
{
public:
    void process (ChipPin&) override;
};

class IntegerAbs : public Converter<IntPin, IntPin>
{
public:
    void process (ChipPin&) override;
};

/** The step from the previous input (0 before the first). */
class IntegerDifferenciation : public Converter<IntPin, IntPin>
{
public:
    void process (ChipPin&) override;

private:
    std::int32_t previous = 0;
};

/** The step between two readings of an endless knob that wraps around its range: a step
    against the trend larger than the threshold is taken as a wrap. */
template <class InputPin, int range, int threshold>
class WrappingDifferenciation : public Converter<InputPin, IntPin>
{
public:
    void process (ChipPin&) override
    {
        const int current = static_cast<int> (this->input->getValue());
        const int d = current - last;
        const int trend = last - beforeLast;
        int result = d;

        if (d == 0)
            result = 0;
        else if ((trend >= 0 && d > 0) || (trend <= 0 && d < 0))
            result = d;
        else if (trend > 0) // rising, and the step falls
            result = -d < threshold ? d : d + range;
        else
            result = d < threshold ? d : d - range;

        beforeLast = last;
        last = current;
        this->output->setValue (result);
    }

private:
    int last = 0;
    int beforeLast = 0;
};

class MidiValueWrappingDifferenciation : public WrappingDifferenciation<UnsignedCharPin, 128, 32> {};
class HiResMidiValueWrappingDifferenciation : public WrappingDifferenciation<UnsignedShortPin, 16384, 4096> {};

class RoundDoubleToInteger : public Converter<DoublePin, IntPin>
{
public:
    void process (ChipPin&) override;
};

/** x × factor, clamped to 0..1. */
class NormalFactor : public Converter<NormalPin, NormalPin>
{
public:
    NormalFactor();
    void process (ChipPin&) override;

private:
    DoublePin* factor;
};

/** x × factor, clamped to -1..1. */
class PolarFactor : public Converter<PolarPin, PolarPin>
{
public:
    PolarFactor();
    void process (ChipPin&) override;

private:
    DoublePin* factor;
};

/** x × factor, clamped to 0..1. */
class IntegerNormalFactor : public Converter<IntPin, NormalPin>
{
public:
    IntegerNormalFactor();
    void process (ChipPin&) override;

private:
    DoublePin* factor;
};

/** x × factor, wrapping in 32 bits. */
class IntegerFactor : public Converter<IntPin, IntPin>
{
public:
    IntegerFactor();
    void process (ChipPin&) override;

private:
    IntPin* factor;
};

/** (factor × x) rounded. */
class RoundedNormalIntegerFactor : public Converter<IntPin, IntPin>
{
public:
    RoundedNormalIntegerFactor();
    void process (ChipPin&) override;

private:
    NormalPin* factor;
};

class PolarNorm : public PolarToNormal
{
public:
    void process (ChipPin&) override;
};

class PolarAbs : public PolarToNormal
{
public:
    void process (ChipPin&) override;
};

class PolarSign : public PolarToLogic
{
public:
    void process (ChipPin&) override;
};

/** (x × intervals, held in single precision) rounded. */
class NormalDiscretizeToSelector : public NormalToSelector
{
public:
    NormalDiscretizeToSelector();
    void process (ChipPin&) override;

private:
    IntPin* intervals;
};

/** (x × intervals) rounded. */
class NormalDiscretizeToInteger : public NormalToInteger
{
public:
    NormalDiscretizeToInteger();
    void process (ChipPin&) override;

private:
    IntPin* intervals;
};

/** Maps the normal range linearly onto the selector range, without clamping. */
class NormalMapToSelector : public NormalToSelector
{
public:
    NormalMapToSelector();
    void process (ChipPin&) override;

private:
    Int2Pin* selectorRange;
    Double2Pin* normalRange;
};

/** Maps a forward and a backward normal range onto two integer ranges (a relative encoder's
    two directions); 0 outside both. */
class NormalMapToInteger : public NormalToInteger
{
public:
    NormalMapToInteger();
    void process (ChipPin&) override;

private:
    Int2Pin* backwardIntegerRange;
    Double2Pin* backwardNormalRange;
    Int2Pin* forwardIntegerRange;
    Double2Pin* forwardNormalRange;
};

/** As NormalMapToInteger, with the steps split by sign onto "incOutput" and "decOutput". */
class NormalMapToIncDecSelector : public Chip
{
public:
    NormalMapToIncDecSelector();
    void process (ChipPin&) override;

private:
    NormalPin* input;
    IntPin* incOutput;
    IntPin* decOutput;
    Int2Pin* backwardSelectorRange;
    Double2Pin* backwardNormalRange;
    Int2Pin* forwardSelectorRange;
    Double2Pin* forwardNormalRange;
};

/** 2x - 1. */
class NormalCenter : public NormalToPolar
{
public:
    void process (ChipPin&) override;
};

/** The negative range onto -1..0, the positive range onto 0..1, 0 elsewhere. */
class NormalMapToPolar : public NormalToPolar
{
public:
    NormalMapToPolar();
    void process (ChipPin&) override;

private:
    Double2Pin* negativeNormalRange;
    Double2Pin* positiveNormalRange;
};

/** On for range begin <= x <= range end. */
class NormalInRange : public NormalToLogic
{
public:
    NormalInRange();
    void process (ChipPin&) override;

private:
    NormalPin* rangeBegin;
    NormalPin* rangeEnd;
};

/** 1 - x while "on" is on. */
class NormalInvert : public NormalFilter
{
public:
    NormalInvert();
    void process (ChipPin&) override;

private:
    LogicPin* on;
};

/** Passes x through its mapping function, the identity. */
class NormalMap : public NormalFilter
{
public:
    void process (ChipPin&) override;

protected:
    virtual double map (double x) const { return x; }
};

/** Sums the increments on "incoming" and puts out one step of ±flushValue each time the total
    reaches gateValue in magnitude. */
class IntegerAccumulatorGate : public Chip
{
public:
    IntegerAccumulatorGate();
    void process (ChipPin&) override;

private:
    IntPin* flushValue;
    IntPin* gateValue;
    IntPin* incoming;
    IntPin* outgoing;
    std::int32_t total = 0;
};

} // namespace mapping
