#pragma once

#include "core/Ref.h"
#include "fx/Fx.h"
#include "fx/MultiMicroFx.h"
#include "velqa/core/audio/MiniFxFactory.h"

#include <atomic>
#include <vector>

namespace velqa
{

class BeatClock;

/** The one-knob effect of a mixer channel ("MiniFx"): one effect of the mini-effect catalogue
    is selected ("Fx"), switched on and off ("Power") and driven by a two-valued "Value".
    Switching on or off, switching effects while audible and moving the value of a fading effect
    to or from its neutral point crossfade over one block, so that nothing clicks.

    The catalogue comes from a factory: list 1 when "fx tweak depth" is on, else list 0; ids
    ascending, variants in list order; an effect for every usable variant, preset by its sheet.
    A variant whose idle flag is set fades with its value: it is neutral while its first
    valueCount values (at most two) are 0.

    Tweaks: 0 "Power", 1 "Fx" (the selection as selected / number of effects), 2 "Value" (x, y).
    The selected effect follows "Power" and "Value" through its own tweaks 0 and 1.

    Only the effects a block can reach are prepared with the mini effect; any other is prepared
    (again, after a new setup) on the message thread when it is selected, before a block can
    reach it.

    Threads: build, reloadEffects, the tweaks and the set... operations on the message thread;
    process, syncTempo and setBeatClock on the audio thread. The message thread changes the state
    word whole or adds bits to it; a block ends by moving the state on only when nothing changed
    it meanwhile (compare and swap), so a change made during a block is taken by the next one.
    Shared by reference count. Not copyable. */
class MiniFx : public fx::Fx
{
public:
    enum StateBits
    {
        bypassedState = 1,
        runningState = 2,
        switchingOnState = 4,
        switchingOffState = 8,
        switchingEffectState = 16,
        becameNeutral = 256,
        leftNeutral = 512
    };

    enum TweakIndex
    {
        powerTweak = 0,
        fxTweak = 1,
        valueTweak = 2
    };

    /** One usable variant: its effect and how the mini effect treats it. */
    struct Effect
    {
        juce::String name;
        core::Ref<fx::MultiMicroFx<2>> effect;
        /** Fades in and out as the value leaves and reaches its neutral point (the variant's
            idle flag). */
        bool fadesWithValue = false;
        /** The knobs rest at 0.5 instead of 0. */
        bool option = false;
        int valueCount = 1;
        /** False when the variant's sheet failed the reader's checks (it is still offered). */
        bool presetApplied = false;
        /** Faded out at its neutral point; audio thread. */
        bool idle = false;
    };

    struct EffectName
    {
        juce::String name;
        bool usable = false;
    };

    MiniFx();
    ~MiniFx() override;

    /** Replaces the effects with those of the factory's list for the depth flag; the first is
        selected and the mini effect is bypassed. Message thread, while no block runs. */
    void build (const MiniFxFactory& factory, bool tweakDepth);
    /** After a change of "fx tweak depth" (the caller switches "Power" off first): each usable
        variant of the chosen list takes the next entry's place with its options, keeping the
        effect of its name (none for an unknown name), and its sheet is applied again. */
    void reloadEffects (const MiniFxFactory& factory, bool tweakDepth);

    int getNumEffects() const noexcept { return static_cast<int> (effects.size()); }
    const Effect& getEffect (int index) const { return effects.at (static_cast<std::size_t> (index)); }
    /** Every variant's name, usable or not. */
    juce::StringArray getNames() const;
    /** Appends {name, usable} of every variant. */
    void getEffectNames (std::vector<EffectName>& list) const;

    /** Whether an effect with these values is neutral: only a fading effect, while its first
        valueCount values (at most two) are all 0. */
    bool isIdle (int index, const double* values) const;
    /** The first effect's option. */
    bool hasCentredValues() const noexcept { return ! effects.empty() && effects.front().option; }

    int getSelectedEffect() const noexcept { return selected.load (std::memory_order_relaxed); }
    bool isActive() const noexcept { return power.getBool(); }
    double getValueX() const noexcept { return value.getValue (0); }
    double getValueY() const noexcept { return value.getValue (1); }
    bool getSelectedOption() const noexcept { return selectedOption; }
    /** The state word: the StateBits. */
    int getStateFlags() const noexcept { return state.load (std::memory_order_relaxed); }

    void setActive (bool on);
    void selectEffect (int index);
    void setValueX (double x);
    void setValueY (double y);

    /** The clock whose tempo the effects follow (none: they keep their beat). */
    void setBeatClock (BeatClock* clock) noexcept ZINDO_REALTIME { beatClock.store (clock, std::memory_order_relaxed); }
    /** Every block: the selected effect, then this one, take the clock's beat (60000 / tempo ms).
        Nothing without a clock or a tempo. */
    void syncTempo() ZINDO_REALTIME;
    /** The selected effect first, then the base. */
    void setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME override;

    int getNumOwnTweaks() const override { return 3; }
    const fx::TweakInfo& getOwnTweakInfo (int index) const override;
    const fx::Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const fx::Tweak& tweak) override;

protected:
    void doDescribeBuses (audio::BusLayout& layout) override;
    void doPrepare (const audio::UnitSetup& setup) override;
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void doRelease() override;

private:
    enum TransitionKind
    {
        noTransition,
        dryFadeIn,
        dryFadeOut,
        wetFadeIn,
        wetFadeOut,
        wetFullLevel,
        wetDiscarded
    };

    struct Transition
    {
        Effect* effect = nullptr;
        TransitionKind kind = noTransition;
    };

    // The message-thread halves; the public operations add the listeners' notification.
    bool changeActive (bool on);
    bool changeSelection (int index);
    bool changeValue (int valueIndex, double v);

    /** The bits a change of power or selection adds for an entry: 0 unless it fades with its
        value, then becameNeutral or leftNeutral. */
    int neutralBits (const Effect& entry) const;
    bool isNeutral (const Effect& entry) const { return isIdle (static_cast<int> (&entry - effects.data()), value.getData()); }
    /** The selected effect follows "Power" (tweak 0) and "Value" (tweak 1). */
    void bindTweaks (Effect& entry);
    void bindValue (Effect& entry);
    int selectionFromFx (double fxValue) const noexcept;
    Effect* entryAt (int index) noexcept;

    /** Prepares the entry's effect for the setup this mini effect was prepared with, unless it
        is prepared already or this one is not: an effect of the catalogue takes its memory
        (loop and brake rings of several MB) only once it is selected. Message thread, before
        the audio thread can reach the entry. */
    void prepareWhenWanted (Effect& entry);
    /** prepareWhenWanted for every entry a block can reach: the selected one and the last
        switched on and off. */
    void prepareReachable();

    void renderTransition (juce::AudioSampleBuffer& block, Transition first, Transition second) ZINDO_REALTIME;
    /** The entry's effect over a copy of the dry signal, in wetBuffer. */
    void processCopy (Effect& entry, int frames) ZINDO_REALTIME;

    std::vector<Effect> effects;
    std::vector<EffectName> effectNames;
    std::vector<std::pair<juce::String, core::Ref<fx::MultiMicroFx<2>>>> effectsByName;

    fx::TweakInfo infos[3];
    fx::MultiTweak<1> power;
    fx::MultiTweak<1> fxSelection;
    fx::MultiTweak<2> value;

    std::atomic<int> selected { 0 };
    std::atomic<int> lastOff { 0 };
    std::atomic<int> lastOn { 0 };
    std::atomic<int> state { bypassedState };
    bool selectedOption = false;
    std::atomic<double> beatLength { 0.0 }; // written by the audio thread's tempo sync

    juce::AudioSampleBuffer dryBuffer, wetBuffer;
    std::atomic<BeatClock*> beatClock { nullptr };

    // Message thread: the setup of the last prepare, whether it still holds (not released since),
    // and the effects prepared for it.
    audio::UnitSetup preparedFor;
    bool prepared = false;
    std::vector<const fx::Fx*> preparedEffects;

    JUCE_DECLARE_NON_COPYABLE (MiniFx)
};

} // namespace velqa
