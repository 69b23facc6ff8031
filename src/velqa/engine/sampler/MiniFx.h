#pragma once

#include "core/Ref.h"
#include "fx/MultiMicroFx.h"
#include "velqa/core/audio/MiniFxFactory.h"

#include <atomic>
#include <vector>

namespace velqa
{

class BeatClock;

/** One effect slot of the DJ mixer: a switch and one or two control values that select and
    drive one effect of the mini-effect catalogue.

    So far the least the catalogue needs: building the variants from a factory (list 1 when
    "fx tweak depth" is on, else list 0; ids ascending, variants in list order; an effect for
    every enabled variant, preset by its sheet), the variants' names and flags, the idle rule,
    and the clock that sets the effects' beat length.

    build runs on the message thread; setClock and update on the audio thread. Not copyable. */
class MiniFx
{
public:
    struct Variant
    {
        juce::String name;
        bool enabled = false;
        core::Ref<fx::MultiMicroFx<2>> effect;
        bool idleWhenZero = false;
        bool centredValues = false;
        int valueCount = 1;
        /** False when the variant's sheet failed the reader's checks (it is still offered). */
        bool presetApplied = false;
    };

    MiniFx() = default;

    /** Replaces the variants with those of the factory's list for the depth flag. */
    void build (const MiniFxFactory& factory, bool tweakDepth);

    int getNumVariants() const noexcept { return static_cast<int> (variants.size()); }
    const Variant& getVariant (int index) const { return variants.at (static_cast<std::size_t> (index)); }
    juce::StringArray getNames() const;

    /** Whether a variant with these control values is idle: only a variant with idleWhenZero,
        while its first valueCount values are all 0. */
    bool isIdle (int variant, const double* values) const;
    /** The first variant's centredValues flag. */
    bool hasCentredValues() const noexcept { return !variants.empty() && variants.front().centredValues; }

    void setClock (BeatClock* clock) noexcept ZINDO_REALTIME { beatClock.store (clock, std::memory_order_relaxed); }
    /** Per block: every effect follows the clock's beat length (continuously). */
    void update() ZINDO_REALTIME;
    /** Forgets the clock. */
    void reset() noexcept ZINDO_REALTIME { setClock (nullptr); }

private:
    std::vector<Variant> variants;
    std::atomic<BeatClock*> beatClock{nullptr};

    JUCE_DECLARE_NON_COPYABLE (MiniFx)
};

} // namespace velqa
