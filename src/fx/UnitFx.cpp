#include "fx/UnitFx.h"

#include "vsp/Vsp.h"

#include <algorithm>

namespace fx
{

namespace
{

// A juce::AudioBuffer that refers to fewer channels than this keeps its channel pointers inside
// itself; more would allocate on the audio thread.
constexpr int maxScratchChannels = 31;

} // namespace

UnitFx::UnitFx (const juce::String& name, std::unique_ptr<audio::Unit> wrappedUnit, std::unique_ptr<ParametersWrapper> wrapper)
    : Fx (name, std::move (wrapper)), unit (std::move (wrappedUnit))
{
    if (auto* w = getParametersWrapper())
        holders.resize (static_cast<std::size_t> (std::max (w->getNumParameters(), 0)));
}

UnitFx::~UnitFx() = default;

void UnitFx::setBypassed (bool b)
{
    bypassed.store (b, std::memory_order_relaxed);
}

bool UnitFx::isBypassed() const
{
    return bypassed.load (std::memory_order_relaxed);
}

core::Ref<CombinableTweak::Combinator> UnitFx::createCombinator (int index)
{
    return createCombinatorForKind (getTweakInfo (index).kind);
}

core::Ref<CombinableTweak::Combinator> UnitFx::createCombinatorForKind (int kind)
{
    switch (kind)
    {
        case TweakInfo::switchKind:
            return new BoolTweakCombinator();
        case TweakInfo::unipolarKind:
        case TweakInfo::bipolarKind:
            return new MeanTweakCombinator();
        default:
            return nullptr;
    }
}

void UnitFx::doDescribeBuses (audio::BusLayout& layout)
{
    if (unit != nullptr)
        unit->describeBuses (layout);
}

void UnitFx::doPrepare (const audio::UnitSetup& setup)
{
    if (unit == nullptr)
        return;

    unit->prepare (setup);

    audio::BusLayout layout;
    unit->describeBuses (layout);
    const int channels = std::clamp (std::max (layout.inputCount, layout.outputCount), 1, maxScratchChannels);
    scratch.allocate (channels, setup.blockSize);
}

void UnitFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    if (unit == nullptr)
        return;

    if (! bypassed.load (std::memory_order_relaxed))
    {
        unit->process (block);
        return;
    }

    const int step = scratch.getFrames();
    if (step <= 0)
        return;

    const int channels = std::min (block.getNumChannels(), scratch.getChannels());
    const int total = block.getNumSamples();
    for (int offset = 0; offset < total; offset += step)
    {
        const int frames = std::min (step, total - offset);
        for (int c = 0; c < channels; ++c)
            vsp::copy_32f (scratch.getChannel (c), block.getReadPointer (c, offset), frames);

        juce::AudioBuffer<float> copy (scratch.getChannelPointers(), channels, frames);
        unit->process (copy);
    }
}

void UnitFx::doRelease()
{
    if (unit != nullptr)
        unit->release();
    scratch.release();
}

} // namespace fx
