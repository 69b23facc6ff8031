#include "fx/BitCrusherFx.h"

#include "audio/MelScale.h"
#include "fx/TweakText.h"

#include <algorithm>
#include <cmath>

namespace fx
{

namespace
{

constexpr int bitTable[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 20, 24, 32 };
constexpr int bitTableSize = 17;

const audio::MelRange& holdRange()
{
    static const audio::MelRange range (200.0, 16000.0);
    return range;
}

} // namespace

int BitCrusherFx::bitsOf (double v) noexcept
{
    return bitTable[std::clamp (static_cast<int> (16.0 * v), 0, bitTableSize - 1)];
}

BitCrusherFx::BitCrusherFx() : BitCrusherFx (new audio::BitCrusherUnit (2)) {}

BitCrusherFx::BitCrusherFx (audio::BitCrusherUnit* unit)
    : UnitFx ("BitCrusher", std::unique_ptr<audio::Unit> (unit), nullptr), crusher (*unit)
{
}

BitCrusherFx::~BitCrusherFx() = default;

const TweakInfo& BitCrusherFx::getOwnTweakInfo (int index) const
{
    constexpr auto readWrite = TweakInfo::readable | TweakInfo::writable;
    static const TweakInfo infos[tweakCount] = {
        { "Wet/Dry", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Filter resonance", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Filter gain", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Down-sampling freq", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
        { "Bit resolution", TweakInfo::unipolarKind, 0, readWrite, 0.5, 1 },
    };
    return index >= 0 && index < tweakCount ? infos[index] : TweakInfo::invalid();
}

const Tweak& BitCrusherFx::getOwnTweak (int index)
{
    if (index < 0 || index >= tweakCount)
        return InvalidTweak::get();

    double value = 0.0;
    switch (index)
    {
        case wetDryTweak: value = crusher.getWet(); break;
        case resonanceTweak: value = (crusher.getFilterQ() - 0.1) / 39.9; break;
        case gainTweak:
        {
            const double gain = crusher.getFilterGain();
            value = gain > 0.0 ? (20.0 * std::log10 (gain) + 12.0) / 24.0 : 0.0;
            break;
        }
        case holdFrequencyTweak: value = holdRange().normalisedOf (crusher.getHoldFrequency()); break;
        default:
        {
            const int* found = std::find (bitTable, bitTable + bitTableSize, crusher.getBits());
            value = found != bitTable + bitTableSize ? (found - bitTable) / 17.0 : 0.0;
            break;
        }
    }
    ownHolders[index].setValue (value);
    return ownHolders[index];
}

void BitCrusherFx::setOwnTweak (int index, const Tweak& tweak)
{
    if (index < 0 || index >= tweakCount)
        return;

    const double v = tweak.getValue (0);
    switch (index)
    {
        case wetDryTweak: crusher.setWet (v); break;
        case resonanceTweak: crusher.setFilterQ (0.1 + 39.9 * v); break;
        case gainTweak: crusher.setFilterGain (std::pow (10.0, (24.0 * v - 12.0) / 20.0)); break;
        case holdFrequencyTweak: crusher.setHoldFrequency (holdRange().hertzAt (v)); break;
        default: crusher.setBits (bitsOf (v)); break;
    }
    ownHolders[index].assign (tweak);
}

void BitCrusherFx::getOwnTweakText (juce::String& text, int index, int valueIndex)
{
    switch (index)
    {
        case wetDryTweak: text = formatPercent (crusher.getWet()); break;
        case resonanceTweak: text = formatWholePercent ((crusher.getFilterQ() - 0.1) / 39.9); break;
        case gainTweak: text = formatDecibelsFs (decibelsOrFloor (crusher.getFilterGain(), -12.0)); break;
        case holdFrequencyTweak: text = formatFrequency (crusher.getHoldFrequency()); break;
        case bitsTweak: text = formatInteger (crusher.getBits()); break;
        default: UnitFx::getOwnTweakText (text, index, valueIndex); break;
    }
}

} // namespace fx
