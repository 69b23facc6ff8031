#include "velqa/engine/sampler/MiniFx.h"

#include "velqa/core/audio/BeatClock.h"

namespace velqa
{

void MiniFx::build (const MiniFxFactory& factory, bool tweakDepth)
{
    std::vector<Variant> built;
    // A multimap walks its keys in ascending order and equal keys in insertion order.
    for (const auto& [id, descriptor] : factory.getDescriptorList (tweakDepth ? 1 : 0))
    {
        Variant variant;
        variant.name = juce::String (descriptor.name, strnlen (descriptor.name, sizeof (descriptor.name)));
        variant.enabled = descriptor.enabled != 0;
        if (variant.enabled)
        {
            variant.effect = factory.createMicroFx (id);
            if (variant.effect != nullptr)
                variant.presetApplied =
                    factory.applyTweakSheet (*variant.effect, descriptor.tweakSheet, descriptor.tweakSheetSize);
            variant.idleWhenZero = descriptor.idleWhenZero != 0;
            variant.centredValues = descriptor.centredValues != 0;
            variant.valueCount = descriptor.valueCount;
        }
        built.push_back (std::move (variant));
    }
    variants = std::move (built);
}

juce::StringArray MiniFx::getNames() const
{
    juce::StringArray names;
    for (const auto& variant : variants)
        names.add (variant.name);
    return names;
}

bool MiniFx::isIdle (int index, const double* values) const
{
    if (index < 0 || index >= getNumVariants() || values == nullptr)
        return false;
    const auto& variant = variants[static_cast<std::size_t> (index)];
    if (!variant.idleWhenZero)
        return false;
    for (int i = 0; i < juce::jlimit (0, 2, variant.valueCount); ++i)
        if (values[i] != 0.0)
            return false;
    return true;
}

void MiniFx::update() ZINDO_REALTIME
{
    auto* clock = beatClock.load (std::memory_order_relaxed);
    if (clock == nullptr)
        return;
    const double beat = clock->getUnitLength (3);
    if (beat <= 0.0)
        return;
    for (auto& variant : variants)
        if (variant.effect != nullptr)
            variant.effect->setBeatLength (beat, true);
}

} // namespace velqa
