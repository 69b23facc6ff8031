#pragma once

#include "audio/BitCrusherUnit.h"
#include "fx/UnitFx.h"

namespace fx
{

/** The bit-crusher unit effect ("BitCrusher"). No parameters wrapper, hence no beat-sync
    tweaks; it keeps its own five value holders.

    Tweaks (all continuous, default 0.5):
    | index | name                 | meaning                                                  |
    | 0     | "Wet/Dry"            | share of the crushed signal                              |
    | 1     | "Filter resonance"   | shelf Q 0.1 + 39.9v                                      |
    | 2     | "Filter gain"        | shelf gain -12 to +12 dB                                 |
    | 3     | "Down-sampling freq" | hold rate 200 to 16000 Hz on a mel scale                 |
    | 4     | "Bit resolution"     | trunc (16v) into 1..12, 14, 16, 20, 24; only 1.0 gives 32 |
    Threads as for every effect. */
class BitCrusherFx : public UnitFx
{
public:
    enum TweakIndex
    {
        wetDryTweak,
        resonanceTweak,
        gainTweak,
        holdFrequencyTweak,
        bitsTweak,
        tweakCount
    };

    BitCrusherFx();
    ~BitCrusherFx() override;

    int getNumOwnTweaks() const override { return tweakCount; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;

    audio::BitCrusherUnit& getBitCrusherUnit() const noexcept { return crusher; }

    /** The bit depth for a normalised value. */
    static int bitsOf (double normalised) noexcept;

private:
    explicit BitCrusherFx (audio::BitCrusherUnit* unit);

    audio::BitCrusherUnit& crusher;
    MultiTweak<1> ownHolders[tweakCount];
};

} // namespace fx
