#include "mapping/ConversionChips.h"

#include <cmath>
#include <limits>

namespace mapping
{

std::int32_t roundHalfEven (double value) noexcept
{
    if (std::isnan (value))
        return 0;

    const auto rounded = std::nearbyint (value);

    if (rounded >= static_cast<double> (std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();

    if (rounded <= static_cast<double> (std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();

    return static_cast<std::int32_t> (rounded);
}

namespace
{
std::int32_t wrapped (std::int64_t value) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (static_cast<std::uint64_t> (value)));
}

// ((x - a) × (t - s) / (b - a)) + s rounded, or s for an empty range.
std::int32_t mapLinear (double x, double a, double b, int s, int t) noexcept
{
    if (a == b)
        return s;

    return roundHalfEven (((x - a) * (static_cast<double> (t) - s) / (b - a)) + s);
}

bool within (double x, double a, double b) noexcept
{
    const auto low = std::min (a, b), high = std::max (a, b);
    return low <= x && x <= high;
}

bool nearlyWithin (double x, double a, double b) noexcept
{
    const auto low = std::min (a, b), high = std::max (a, b);
    constexpr double tolerance = 0.00001;
    return (low < x && x < high) || std::abs (x - low) <= tolerance || std::abs (x - high) <= tolerance;
}
} // namespace

void IntegerSign::process (ChipPin&)
{
    output->setValue (input->getValue() >= 0);
}

void IntegerAbs::process (ChipPin&)
{
    output->setValue (wrapped (std::abs (static_cast<std::int64_t> (input->getValue()))));
}

void IntegerDifferenciation::process (ChipPin&)
{
    const auto current = input->getValue();
    const auto step = wrapped (static_cast<std::int64_t> (current) - previous);
    previous = current;
    output->setValue (step);
}

void RoundDoubleToInteger::process (ChipPin&)
{
    output->setValue (roundHalfEven (input->getValue()));
}

NormalFactor::NormalFactor()
{
    factor = addInput ("factor", new DoublePin (this), "1");
}

void NormalFactor::process (ChipPin&)
{
    output->setValue (juce::jlimit (0.0, 1.0, input->getValue() * factor->getValue()));
}

PolarFactor::PolarFactor()
{
    factor = addInput ("factor", new DoublePin (this), "1");
}

void PolarFactor::process (ChipPin&)
{
    output->setValue (juce::jlimit (-1.0, 1.0, input->getValue() * factor->getValue()));
}

IntegerNormalFactor::IntegerNormalFactor()
{
    factor = addInput ("factor", new DoublePin (this), "1");
}

void IntegerNormalFactor::process (ChipPin&)
{
    output->setValue (juce::jlimit (0.0, 1.0, input->getValue() * factor->getValue()));
}

IntegerFactor::IntegerFactor()
{
    factor = addInput ("factor", new IntPin (this), "1");
}

void IntegerFactor::process (ChipPin&)
{
    output->setValue (wrapped (static_cast<std::int64_t> (input->getValue()) * factor->getValue()));
}

RoundedNormalIntegerFactor::RoundedNormalIntegerFactor()
{
    factor = addInput ("factor", new NormalPin (this), "1");
}

void RoundedNormalIntegerFactor::process (ChipPin&)
{
    output->setValue (roundHalfEven (factor->getValue() * input->getValue()));
}

void PolarNorm::process (ChipPin&)
{
    output->setValue (input->getValue() * 0.5 + 0.5);
}

void PolarAbs::process (ChipPin&)
{
    output->setValue (std::abs (input->getValue()));
}

void PolarSign::process (ChipPin&)
{
    output->setValue (input->getValue() >= 0.0);
}

NormalDiscretizeToSelector::NormalDiscretizeToSelector()
{
    intervals = addInput ("intervals", new IntPin (this), "10");
}

void NormalDiscretizeToSelector::process (ChipPin&)
{
    const auto product = static_cast<float> (input->getValue() * intervals->getValue());
    output->setValue (roundHalfEven (static_cast<double> (product)));
}

NormalDiscretizeToInteger::NormalDiscretizeToInteger()
{
    intervals = addInput ("intervals", new IntPin (this), "10");
}

void NormalDiscretizeToInteger::process (ChipPin&)
{
    output->setValue (roundHalfEven (input->getValue() * intervals->getValue()));
}

NormalMapToSelector::NormalMapToSelector()
{
    selectorRange = addInput ("selectorRange", new Int2Pin (this), "0 100");
    normalRange = addInput ("normalRange", new Double2Pin (this), "0 1");
}

void NormalMapToSelector::process (ChipPin& changed)
{
    if (&changed != input)
        return;

    output->setValue (mapLinear (input->getValue(), normalRange->getFirst(), normalRange->getSecond(),
                                 selectorRange->getFirst(), selectorRange->getSecond()));
}

NormalMapToInteger::NormalMapToInteger()
{
    backwardIntegerRange = addInput ("backwardIntegerRange", new Int2Pin (this), "-64 -1");
    backwardNormalRange = addInput ("backwardNormalRange", new Double2Pin (this), "0.5 1");
    forwardIntegerRange = addInput ("forwardIntegerRange", new Int2Pin (this), "0 63");
    forwardNormalRange = addInput ("forwardNormalRange", new Double2Pin (this), "0 0.5");
}

void NormalMapToInteger::process (ChipPin& changed)
{
    if (&changed != input)
        return;

    const auto x = input->getValue();
    const Double2Pin* normal = nullptr;
    const Int2Pin* integer = nullptr;

    if (nearlyWithin (x, forwardNormalRange->getFirst(), forwardNormalRange->getSecond()))
        normal = forwardNormalRange, integer = forwardIntegerRange;
    else if (nearlyWithin (x, backwardNormalRange->getFirst(), backwardNormalRange->getSecond()))
        normal = backwardNormalRange, integer = backwardIntegerRange;

    if (normal == nullptr)
    {
        output->setValue (0);
        return;
    }

    output->setValue (mapLinear (x, normal->getFirst(), normal->getSecond(), integer->getFirst(), integer->getSecond()));
}

NormalMapToIncDecSelector::NormalMapToIncDecSelector()
{
    input = addInput ("input", new NormalPin (this), "0");
    incOutput = addOutput ("incOutput", new IntPin (this));
    decOutput = addOutput ("decOutput", new IntPin (this));
    backwardSelectorRange = addInput ("backwardSelectorRange", new Int2Pin (this), "-64 -1");
    backwardNormalRange = addInput ("backwardNormalRange", new Double2Pin (this), "0.5 1");
    forwardSelectorRange = addInput ("forwardSelectorRange", new Int2Pin (this), "0 63");
    forwardNormalRange = addInput ("forwardNormalRange", new Double2Pin (this), "0 0.5");
}

void NormalMapToIncDecSelector::process (ChipPin& changed)
{
    if (&changed != input)
        return;

    const auto x = input->getValue();
    const Double2Pin* normal = nullptr;
    const Int2Pin* selector = nullptr;

    if (within (x, forwardNormalRange->getFirst(), forwardNormalRange->getSecond()))
        normal = forwardNormalRange, selector = forwardSelectorRange;
    else if (within (x, backwardNormalRange->getFirst(), backwardNormalRange->getSecond()))
        normal = backwardNormalRange, selector = backwardSelectorRange;

    if (normal == nullptr)
    {
        incOutput->setValue (0);
        return;
    }

    const auto result = mapLinear (x, normal->getFirst(), normal->getSecond(), selector->getFirst(), selector->getSecond());

    if (result < 0)
        decOutput->setValue (wrapped (-static_cast<std::int64_t> (result)));
    else
        incOutput->setValue (result);
}

void NormalCenter::process (ChipPin&)
{
    output->setValue (2.0 * input->getValue() - 1.0);
}

NormalMapToPolar::NormalMapToPolar()
{
    negativeNormalRange = addInput ("negativeNormalRange", new Double2Pin (this), "0 0.5");
    positiveNormalRange = addInput ("positiveNormalRange", new Double2Pin (this), "0.5 1");
}

void NormalMapToPolar::process (ChipPin& changed)
{
    if (&changed != input)
        return;

    const auto x = input->getValue();
    const auto a = negativeNormalRange->getFirst(), b = negativeNormalRange->getSecond();
    const auto c = positiveNormalRange->getFirst(), e = positiveNormalRange->getSecond();
    double result = 0.0;

    if (a <= x && x <= b)
        result = a == b ? 0.0 : ((x - a) / (b - a)) - 1.0;
    else if (c <= x && x <= e)
        result = c == e ? 0.0 : (x - c) / (e - c);

    output->setValue (result);
}

NormalInRange::NormalInRange()
{
    rangeBegin = addInput ("range begin", new NormalPin (this), "0");
    rangeEnd = addInput ("range end", new NormalPin (this), "1");
}

void NormalInRange::process (ChipPin&)
{
    const auto x = input->getValue();
    output->setValue (rangeBegin->getValue() <= x && x <= rangeEnd->getValue());
}

NormalInvert::NormalInvert()
{
    on = addInput ("on", new LogicPin (this), "on");
}

void NormalInvert::process (ChipPin&)
{
    output->setValue (on->getValue() ? 1.0 - input->getValue() : input->getValue());
}

void NormalMap::process (ChipPin&)
{
    output->setValue (map (input->getValue()));
}

IntegerAccumulatorGate::IntegerAccumulatorGate()
{
    flushValue = addInput ("flushValue", new IntPin (this), "1");
    gateValue = addInput ("gateValue", new IntPin (this), "1");
    incoming = addInput ("incoming", new IntPin (this), "0");
    outgoing = addOutput ("outgoing", new IntPin (this));
}

void IntegerAccumulatorGate::process (ChipPin& changed)
{
    if (&changed != incoming)
        return;

    total = wrapped (static_cast<std::int64_t> (total) + incoming->getValue());

    if (std::abs (static_cast<std::int64_t> (total)) < gateValue->getValue())
        return;

    const auto step = total > 0 ? flushValue->getValue() : wrapped (-static_cast<std::int64_t> (flushValue->getValue()));
    total = 0;
    outgoing->setValue (step);
}

} // namespace mapping
