#include "fx/W1LimiterFx.h"

#include "fx/TweakText.h"
#include "fx/UnitFx.h"

#include <cmath>

namespace fx
{

namespace
{

const double minimumGain = std::pow (10.0, -1.5); // -30 dB

const TweakInfo* descriptions()
{
    static const TweakInfo infos[W1LimiterFx::numTweaks] = {
        { "Threshold", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.0, 1 },
        { "Ceiling", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.0, 1 },
        { "Release", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.0, 1 },
        { "LimitAmount", TweakInfo::unipolarKind, 0, TweakInfo::readable, 0.0, 1 },
    };
    return infos;
}

bool isParameter (int index) noexcept
{
    return index >= W1LimiterFx::thresholdTweak && index <= W1LimiterFx::releaseTweak;
}

} // namespace

W1LimiterFx::W1LimiterFx (bool pollOutput)
    : Fx ("W1Limiter", std::make_unique<W1LimiterParametersWrapper>()),
      ranges { { minimumGain, 1.0, { 1.0 } }, { minimumGain, 2.0, { 1.0 } }, { 0.001, 5.0, { 0.2 } } }
{
    configureCore();
    if (pollOutput)
        pollTweak (limitAmountTweak, pollPeriodMs);
}

W1LimiterFx::~W1LimiterFx() = default;

const TweakInfo& W1LimiterFx::getOwnTweakInfo (int index) const
{
    return index >= 0 && index < numTweaks ? descriptions()[index] : TweakInfo::invalid();
}

const Tweak& W1LimiterFx::getOwnTweak (int index)
{
    if (index < 0 || index >= numTweaks)
        return InvalidTweak::get();

    if (isParameter (index))
    {
        const auto& r = ranges[index];
        holders[index].setValue ((r.value.load (std::memory_order_relaxed) - r.minimum) / (r.maximum - r.minimum));
    }
    else
    {
        holders[index].setValue (getLimitAmount());
    }
    return holders[index];
}

void W1LimiterFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= numTweaks)
        return;

    if (isParameter (index))
    {
        auto& r = ranges[index];
        r.value.store (r.minimum + tweak.getFirstValue() * (r.maximum - r.minimum), std::memory_order_relaxed);
        configureCore();
    }
    holders[index].assign (tweak);
}

void W1LimiterFx::getOwnTweakText (juce::String& text, int index, int)
{
    switch (index)
    {
        case thresholdTweak:
        case ceilingTweak:
            text = juce::String::formatted ("%.1fdB", 20.0 * std::log10 (getParameterValue (index)));
            break;
        case releaseTweak:
            text = juce::String (juce::roundToInt (getParameterValue (index) * 1000.0)) + "ms";
            break;
        case limitAmountTweak:
            text = formatPlain (getLimitAmount());
            break;
        default:
            text = {};
            break;
    }
}

core::Ref<CombinableTweak::Combinator> W1LimiterFx::createCombinator (int index)
{
    return UnitFx::createCombinatorForKind (getTweakInfo (index).kind);
}

double W1LimiterFx::getParameterValue (int index) const noexcept
{
    return isParameter (index) ? ranges[index].value.load (std::memory_order_relaxed) : 0.0;
}

void W1LimiterFx::configureCore() noexcept
{
    core.configure (getParameterValue (thresholdTweak), getParameterValue (ceilingTweak), getParameterValue (releaseTweak),
                    sampleRate.load (std::memory_order_relaxed));
}

void W1LimiterFx::doDescribeBuses (audio::BusLayout& layout)
{
    layout.addInputPair ("w1In_0", "w1In_1");
    layout.addOutputPair ("w1Out_0", "w1Out_1");
}

void W1LimiterFx::doPrepare (const audio::UnitSetup& setup)
{
    if (setup.sampleRate > 0.0)
        sampleRate.store (setup.sampleRate, std::memory_order_relaxed);
    configureCore();
    core.reset();
}

void W1LimiterFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    if (block.getNumChannels() < 2)
        return;

    float* left = block.getWritePointer (0);
    float* right = block.getWritePointer (1);
    limitAmount.store (core.process (left, right, left, right, block.getNumSamples(), 1), std::memory_order_relaxed);
}

} // namespace fx
