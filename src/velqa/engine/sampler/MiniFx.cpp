#include "velqa/engine/sampler/MiniFx.h"

#include "velqa/core/audio/BeatClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velqa
{

namespace
{
constexpr double sameValue = 2.2e-16;
constexpr double selectionRounding = 1.5e-8;
constexpr int neutralBitsMask = MiniFx::becameNeutral | MiniFx::leftNeutral;

juce::String descriptorName (const MiniFxDescriptor& descriptor)
{
    return juce::String (descriptor.name, strnlen (descriptor.name, sizeof (descriptor.name)));
}
} // namespace

MiniFx::MiniFx() : fx::Fx ("MiniFx")
{
    constexpr auto readWrite = fx::TweakInfo::readable | fx::TweakInfo::writable;
    infos[powerTweak] = { "Power", fx::TweakInfo::switchKind, 0, readWrite, 0.0, 1 };
    infos[fxTweak] = { "Fx", fx::TweakInfo::unipolarKind, 0, readWrite, 0.0, 1 };
    infos[valueTweak] = { "Value", fx::TweakInfo::unipolarKind, 0, readWrite, 0.0, 1 };
}

MiniFx::~MiniFx() = default;

//==============================================================================
void MiniFx::build (const MiniFxFactory& factory, bool tweakDepth)
{
    std::vector<Effect> built;
    std::vector<EffectName> names;
    std::vector<std::pair<juce::String, core::Ref<fx::MultiMicroFx<2>>>> byName;

    // A multimap walks its keys in ascending order and equal keys in insertion order.
    for (const auto& [id, descriptor] : factory.getDescriptorList (tweakDepth ? 1 : 0))
    {
        const auto name = descriptorName (descriptor);
        const bool usable = descriptor.enabled != 0;
        names.push_back ({ name, usable });
        if (! usable)
            continue;

        Effect entry;
        entry.name = name;
        entry.effect = factory.createMicroFx (id);
        if (entry.effect != nullptr)
            entry.presetApplied = factory.applyTweakSheet (*entry.effect, descriptor.tweakSheet, descriptor.tweakSheetSize);
        entry.fadesWithValue = descriptor.idleWhenZero != 0;
        entry.option = descriptor.centredValues != 0;
        entry.valueCount = descriptor.valueCount;
        byName.emplace_back (name, entry.effect);
        built.push_back (std::move (entry));
    }

    effects = std::move (built);
    effectNames = std::move (names);
    effectsByName = std::move (byName);
    preparedEffects.clear();

    power.setValue (0.0);
    fxSelection.setValue (0.0);
    selected.store (0);
    lastOff.store (0);
    lastOn.store (0);
    state.store (bypassedState);
    selectedOption = ! effects.empty() && effects.front().option;
    if (auto* first = entryAt (0))
        bindTweaks (*first);
}

void MiniFx::reloadEffects (const MiniFxFactory& factory, bool tweakDepth)
{
    std::size_t next = 0;
    std::vector<EffectName> names;
    for (const auto& [id, descriptor] : factory.getDescriptorList (tweakDepth ? 1 : 0))
    {
        juce::ignoreUnused (id);
        const auto name = descriptorName (descriptor);
        names.push_back ({ name, descriptor.enabled != 0 });
        if (descriptor.enabled == 0 || next >= effects.size())
            continue;

        auto& entry = effects[next++];
        core::Ref<fx::MultiMicroFx<2>> effect;
        for (const auto& [known, candidate] : effectsByName)
            if (known == name)
                effect = candidate;
        entry.name = name;
        entry.effect = effect;
        entry.fadesWithValue = descriptor.idleWhenZero != 0;
        entry.option = descriptor.centredValues != 0;
        entry.valueCount = descriptor.valueCount;
        entry.presetApplied = effect != nullptr
                              && factory.applyTweakSheet (*effect, descriptor.tweakSheet, descriptor.tweakSheetSize);
    }
    effectNames = std::move (names);
    prepareReachable();
    if (auto* entry = entryAt (selected.load()))
    {
        selectedOption = entry->option;
        bindTweaks (*entry);
    }
}

juce::StringArray MiniFx::getNames() const
{
    juce::StringArray names;
    for (const auto& entry : effectNames)
        names.add (entry.name);
    return names;
}

void MiniFx::getEffectNames (std::vector<EffectName>& list) const
{
    list.insert (list.end(), effectNames.begin(), effectNames.end());
}

bool MiniFx::isIdle (int index, const double* values) const
{
    if (index < 0 || index >= getNumEffects() || values == nullptr)
        return false;
    const auto& entry = effects[static_cast<std::size_t> (index)];
    if (! entry.fadesWithValue)
        return false;
    for (int i = 0; i < juce::jlimit (0, 2, entry.valueCount); ++i)
        if (values[i] != 0.0)
            return false;
    return true;
}

MiniFx::Effect* MiniFx::entryAt (int index) noexcept
{
    return index >= 0 && index < getNumEffects() ? &effects[static_cast<std::size_t> (index)] : nullptr;
}

int MiniFx::selectionFromFx (double fxValue) const noexcept
{
    return static_cast<int> (std::lround (fxValue * getNumEffects() + selectionRounding));
}

int MiniFx::neutralBits (const Effect& entry) const
{
    if (! entry.fadesWithValue)
        return 0;
    return isNeutral (entry) ? becameNeutral : leftNeutral;
}

void MiniFx::prepareWhenWanted (Effect& entry)
{
    if (entry.effect == nullptr || ! prepared)
        return;
    const fx::Fx* effect = entry.effect.get();
    if (std::find (preparedEffects.begin(), preparedEffects.end(), effect) != preparedEffects.end())
        return;
    entry.effect->prepare (preparedFor);
    preparedEffects.push_back (effect);
}

void MiniFx::prepareReachable()
{
    for (const int index : { selected.load(), lastOn.load(), lastOff.load() })
        if (auto* entry = entryAt (index))
            prepareWhenWanted (*entry);
}

void MiniFx::bindValue (Effect& entry)
{
    if (entry.effect != nullptr)
        entry.effect->setTweak (fx::MultiMicroFx<2>::amountTweak, value);
}

void MiniFx::bindTweaks (Effect& entry)
{
    if (entry.effect == nullptr)
        return;
    bindValue (entry);
    entry.effect->setTweak (fx::MultiMicroFx<2>::powerTweak, power);
}

//==============================================================================
void MiniFx::setActive (bool on)
{
    if (changeActive (on))
        notifyListeners();
}

void MiniFx::selectEffect (int index)
{
    if (changeSelection (index))
        notifyListeners();
}

void MiniFx::setValueX (double x)
{
    if (changeValue (0, x))
        notifyListeners();
}

void MiniFx::setValueY (double y)
{
    if (changeValue (1, y))
        notifyListeners();
}

bool MiniFx::changeActive (bool on)
{
    if (power.getBool() == on)
        return false;
    power.setBool (on);

    const int index = selected.load();
    int bits = 0;
    if (auto* entry = entryAt (index))
    {
        bindTweaks (*entry);
        bits = neutralBits (*entry);
    }
    if (on)
    {
        lastOn.store (index);
        state.store (bits | switchingOnState);
    }
    else
    {
        lastOff.store (index);
        state.store (bits | switchingOffState);
    }
    return true;
}

bool MiniFx::changeSelection (int index)
{
    const int n = getNumEffects();
    // An index past the list (a "Fx" value of 1, say) selects nothing.
    if (n == 0 || index < 0 || index >= n)
        return false;
    const double fxValue = static_cast<double> (index) / n;
    if (std::abs (fxValue - fxSelection.getValue()) <= sameValue)
        return false;

    const int previous = selectionFromFx (fxSelection.getValue());
    fxSelection.setValue (fxValue);
    auto& entry = effects[static_cast<std::size_t> (index)];
    prepareWhenWanted (entry);
    if (const double beat = beatLength.load(); entry.effect != nullptr && beat > 0.0)
        entry.effect->setBeatLength (beat, true);
    bindTweaks (entry);

    int bits = neutralBits (entry);
    if (power.getBool())
        bits |= switchingEffectState;
    selectedOption = entry.option;
    lastOff.store (juce::jlimit (0, n - 1, previous));
    lastOn.store (index);
    selected.store (index);
    state.store (bits);
    return true;
}

bool MiniFx::changeValue (int valueIndex, double v)
{
    if (std::abs (value.getValue (valueIndex) - v) <= sameValue)
        return false;

    const int index = selected.load();
    auto* entry = entryAt (index);
    const bool wasNeutral = entry != nullptr && isNeutral (*entry);
    value.setValue (v, valueIndex);
    if (entry == nullptr)
        return true;

    if (entry->fadesWithValue)
    {
        lastOff.store (index);
        lastOn.store (index);
        const bool neutral = isNeutral (*entry);
        const int bits = neutral ? becameNeutral : (wasNeutral ? leftNeutral : 0);
        // The latest move wins: leaving and coming back before a block is only coming back.
        if (bits != 0)
        {
            int current = state.load();
            while (! state.compare_exchange_weak (current, (current & ~neutralBitsMask) | bits))
            {
            }
        }
    }
    bindValue (*entry);
    return true;
}

//==============================================================================
void MiniFx::syncTempo() ZINDO_REALTIME
{
    auto* clock = beatClock.load (std::memory_order_relaxed);
    if (clock == nullptr)
        return;
    // Without a tempo the effects keep their beat: a beat of 0 ms would collapse their times.
    const double beat = clock->getUnitLength (3);
    if (beat > 0.0)
        setBeatLength (beat, true);
}

void MiniFx::setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME
{
    beatLength.store (milliseconds, std::memory_order_relaxed);
    if (auto* entry = entryAt (selected.load (std::memory_order_acquire)); entry != nullptr && entry->effect != nullptr)
        entry->effect->setBeatLength (milliseconds, continuous);
    fx::Fx::setBeatLength (milliseconds, continuous);
}

//==============================================================================
const fx::TweakInfo& MiniFx::getOwnTweakInfo (int index) const
{
    return index >= 0 && index < 3 ? infos[index] : fx::TweakInfo::invalid();
}

const fx::Tweak& MiniFx::getOwnTweak (int index)
{
    switch (index)
    {
        case powerTweak:
            return power;
        case fxTweak:
            return fxSelection;
        case valueTweak:
            return value;
        default:
            return fx::InvalidTweak::get();
    }
}

void MiniFx::setOwnTweak (int index, const fx::Tweak& tweak)
{
    // fx::Fx::setTweak tells the listeners once afterwards.
    switch (index)
    {
        case powerTweak:
            changeActive (tweak.getBool());
            break;
        case fxTweak:
            changeSelection (selectionFromFx (tweak.getValue()));
            break;
        case valueTweak:
            changeValue (0, tweak.getValue (0));
            changeValue (1, tweak.getValue (1));
            break;
        default:
            break;
    }
}

//==============================================================================
void MiniFx::doDescribeBuses (audio::BusLayout& layout)
{
    layout.addInputPair ("LeftInput", "RightInput");
    layout.addOutputPair ("LeftOutput", "RightOutput");
}

void MiniFx::doPrepare (const audio::UnitSetup& setup)
{
    const int frames = juce::jmax (1, setup.blockSize);
    dryBuffer.setSize (2, frames, false, true, false);
    wetBuffer.setSize (2, frames, false, true, false);
    preparedFor = setup;
    prepared = true;
    // Any other effect prepared before is prepared again for this setup when it is selected.
    preparedEffects.clear();
    prepareReachable();
    if (auto* entry = entryAt (selected.load()))
    {
        if (const double beat = beatLength.load(); entry->effect != nullptr && beat > 0.0)
            entry->effect->setBeatLength (beat, true);
        bindTweaks (*entry);
    }
}

void MiniFx::doRelease()
{
    for (auto& entry : effects)
        if (entry.effect != nullptr)
            entry.effect->release();
    prepared = false;
}

void MiniFx::doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    // Acquired: an entry's effect was prepared on the message thread before its index was stored.
    int current = state.load (std::memory_order_acquire);
    auto* on = entryAt (lastOn.load (std::memory_order_acquire));
    auto* off = entryAt (lastOff.load (std::memory_order_acquire));
    auto* chosen = entryAt (selected.load (std::memory_order_acquire));
    auto processInPlace = [&block, chosen] () noexcept {
        if (chosen != nullptr && chosen->effect != nullptr)
            chosen->effect->process (block);
    };

    int next;
    if ((current & bypassedState) != 0)
    {
        next = bypassedState;
    }
    else if ((current & runningState) != 0)
    {
        if ((current & leftNeutral) != 0)
            renderTransition (block, { nullptr, dryFadeOut }, { on, wetFadeIn });
        else if ((current & becameNeutral) != 0)
            renderTransition (block, { off, wetFadeOut }, { nullptr, dryFadeIn });
        else
            processInPlace();
        next = runningState;
    }
    else if ((current & switchingOnState) != 0)
    {
        if ((current & leftNeutral) != 0)
            renderTransition (block, { nullptr, dryFadeOut }, { on, wetFadeIn });
        else
            processInPlace();
        next = runningState;
    }
    else if ((current & switchingOffState) != 0)
    {
        if ((current & leftNeutral) != 0)
            renderTransition (block, { off, wetFadeOut }, { nullptr, dryFadeIn });
        else
            processInPlace();
        next = bypassedState;
    }
    else if ((current & switchingEffectState) != 0)
    {
        if ((current & leftNeutral) != 0)
            renderTransition (block, { off, wetFadeOut }, { on, wetFadeIn });
        else
            renderTransition (block, { off, wetDiscarded }, { on, wetFullLevel });
        next = runningState;
    }
    else
    {
        // Switched while "Power" is off: nothing to hear, nothing to move on.
        return;
    }

    // A change the message thread made during this block stays for the next one.
    state.compare_exchange_strong (current, next, std::memory_order_acq_rel);
}

void MiniFx::processCopy (Effect& entry, int frames) ZINDO_REALTIME
{
    for (int c = 0; c < 2; ++c)
        wetBuffer.copyFrom (c, 0, dryBuffer, c, 0, frames);
    // An entry whose name the catalogue no longer knows has no effect: it passes the signal.
    if (entry.effect == nullptr)
        return;
    juce::AudioSampleBuffer wet (wetBuffer.getArrayOfWritePointers(), 2, frames);
    entry.effect->process (wet);
}

void MiniFx::renderTransition (juce::AudioSampleBuffer& block, Transition first, Transition second) ZINDO_REALTIME
{
    const int frames = block.getNumSamples();
    const int channels = juce::jmin (2, block.getNumChannels());
    if (frames > dryBuffer.getNumSamples() || channels < 2)
        return; // not prepared for this block: it passes as it is

    for (int c = 0; c < 2; ++c)
        dryBuffer.copyFrom (c, 0, block, c, 0, frames);
    block.clear (0, frames);

    for (const auto& slot : { first, second })
    {
        switch (slot.kind)
        {
            case dryFadeIn:
            case dryFadeOut:
            {
                const float from = slot.kind == dryFadeIn ? 0.0f : 1.0f;
                for (int c = 0; c < 2; ++c)
                    block.addFromWithRamp (c, 0, dryBuffer.getReadPointer (c), frames, from, 1.0f - from);
                break;
            }
            case wetFadeIn:
            case wetFadeOut:
            case wetFullLevel:
            case wetDiscarded:
            {
                if (slot.effect == nullptr)
                    break;
                if (slot.kind == wetFadeIn)
                    slot.effect->idle = false;
                processCopy (*slot.effect, frames);
                if (slot.kind == wetDiscarded)
                    break;
                const float from = slot.kind == wetFadeIn ? 0.0f : 1.0f;
                const float to = slot.kind == wetFadeOut ? 0.0f : 1.0f;
                for (int c = 0; c < 2; ++c)
                    block.addFromWithRamp (c, 0, wetBuffer.getReadPointer (c), frames, from, to);
                if (slot.kind == wetFadeOut)
                    slot.effect->idle = true;
                break;
            }
            case noTransition:
                break;
        }
    }
}

} // namespace velqa
