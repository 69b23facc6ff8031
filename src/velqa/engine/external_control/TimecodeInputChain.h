#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace vsp
{
class IIRFilter;
}

namespace velqa
{

/** What a control deck's input goes through before it is decoded, in this order: channel swap,
    gain, the 100 Hz high-pass and 15 kHz low-pass pairs (when on), the balance (ramped from the
    previous block's gains) and the polarity inversion.

    Settings are plain values the owner changes under its lock; process runs on the audio thread
    and allocates nothing. designFilters allocates the filters the first time. Not copyable. */
class TimecodeInputChain
{
public:
    TimecodeInputChain() = default;
    ~TimecodeInputChain();

    /** The dB value kept for a gain of 0 (whose logarithm has none). */
    static constexpr int lowestGainDb = -1000;
    static constexpr float maximumGain = 1000.0f;

    /** Limited to 0..1000 and kept in whole dB (truncated); 0 gives linear 0. */
    void setGain (double linear) noexcept;
    float getGain() const noexcept { return gainLinear; }
    int getGainDb() const noexcept { return gainDb; }

    void setBalance (float b) noexcept { balance = b; }
    float getBalance() const noexcept { return balance; }
    void setSecondBalance (float b) noexcept { secondBalance = b; }
    float getSecondBalance() const noexcept { return secondBalance; }
    void setStereoInverted (bool on) noexcept { stereoInverted = on ? 1 : 0; }
    bool isStereoInverted() const noexcept { return stereoInverted != 0; }
    void setPhaseInverted (bool on) noexcept { phaseInverted = on ? 1 : 0; }
    bool isPhaseInverted() const noexcept { return phaseInverted != 0; }
    void setFiltersOn (bool on) noexcept { filtersOn = on ? 1 : 0; }
    bool areFiltersOn() const noexcept { return filtersOn != 0; }

    /** The channel gains of a balance: 0.5 both 1; below, the right is 2b; above, the left is
        1 - 2 (b - 0.5). */
    static void balanceGains (float b, float& left, float& right) noexcept;

    void designFilters (double sampleRate);
    void process (juce::AudioBuffer<float>& block) ZINDO_REALTIME;

private:
    float gainLinear = 1.0f;
    int gainDb = 0;
    std::uint8_t stereoInverted = 0;
    float balance = 0.5f;
    std::uint8_t phaseInverted = 0;
    float secondBalance = 0.5f;
    std::uint8_t filtersOn = 0;
    float previousGains[2] { 1.0f, 1.0f };
    vsp::IIRFilter* highPass[2] {};
    vsp::IIRFilter* lowPass[2] {};

    JUCE_DECLARE_NON_COPYABLE (TimecodeInputChain)
};

} // namespace velqa
