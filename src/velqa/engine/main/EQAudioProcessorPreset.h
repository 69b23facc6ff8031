#pragma once

#include "velqa/engine/main/ParameterMapping.h"

#include "core/Realtime.h"
#include "vsp/IIRFilterDesc.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace velqa
{

/** The sound of a three-band channel equaliser: the band filters, the knob curves and the kill
    behaviour. A preset is made on the message thread; its gains, descriptors and kill flags are
    then changed by the audio thread only (at block start), while its mappings, which never
    change, may be read anywhere. Not copyable. */
class EQAudioProcessorPreset
{
public:
    enum Band
    {
        lowBand = 0,
        midBand = 1,
        highBand = 2
    };

    static constexpr int bandCount = 3;

    virtual ~EQAudioProcessorPreset();

    EQAudioProcessorPreset (const EQAudioProcessorPreset&) = delete;
    EQAudioProcessorPreset& operator= (const EQAudioProcessorPreset&) = delete;

    /** Sets the band's filter gain (and whatever follows it) from the stored band value and
        kill flag. Audio thread. */
    virtual void setGain (int band, float value, bool kill) ZINDO_REALTIME = 0;
    void setLowGain (float value, bool kill) ZINDO_REALTIME { setGain (lowBand, value, kill); }
    void setMidGain (float value, bool kill) ZINDO_REALTIME { setGain (midBand, value, kill); }
    void setHighGain (float value, bool kill) ZINDO_REALTIME { setGain (highBand, value, kill); }

    /** Knob position to band value and back. */
    float map (int band, float position) const noexcept;
    float unmap (int band, float value) const noexcept;
    float mapLow (float position) const noexcept { return map (lowBand, position); }
    float mapMid (float position) const noexcept { return map (midBand, position); }
    float mapHigh (float position) const noexcept { return map (highBand, position); }
    float unmapLow (float value) const noexcept { return unmap (lowBand, value); }
    float unmapMid (float value) const noexcept { return unmap (midBand, value); }
    float unmapHigh (float value) const noexcept { return unmap (highBand, value); }

    /** Bands split and summed (the isolator) instead of filtered one after the other. */
    bool isParallel() const noexcept { return parallel; }
    /** The isolator kills follow the equaliser. */
    bool usesKillProcessor() const noexcept { return killProcessor; }

    /** The band's gain is its kill gain. */
    virtual bool isKilled (int band) const noexcept;

    /** The band's descriptor (bands 0 to 2), null otherwise. */
    vsp::IIRFilterDesc* getFilterDesc (int band) const noexcept;

    /** The band's linear gain g as last set. */
    float getGain (int band) const noexcept;
    float getKillGain (int band) const noexcept;

    /** Whether the band's kill switch changed at its last gain update. Audio thread. */
    bool isKillChanged (int band) const noexcept;
    void clearKillChanged (int band) noexcept;

    /** Designs the descriptors for this rate from now on. */
    void setSampleRate (double rate) noexcept;

    int getIndex() const noexcept { return index; }

    /** The preset of a settings index: 0 "BX classic", 1 "DJM", 2 "DJM EQ + ISO KILLS",
        3 "ISOLATOR"; any other index gives the classic preset. */
    static std::unique_ptr<EQAudioProcessorPreset> make (int presetIndex);
    /** The index a preset of this settings index really has (0 for an unknown one). */
    static int normaliseIndex (int presetIndex) noexcept;
    /** A band's knob mapping of a preset index, usable from any thread. */
    static const AsymmetricParameterMapping<float>& getMapping (int presetIndex, int band) noexcept;

protected:
    struct BandSettings
    {
        double frequency = 0.0;
        float boostFactor = 0.0f;
        float cutFactor = 0.0f;
        float killGain = 0.0f;
    };

    EQAudioProcessorPreset (int presetIndex, bool isParallel, bool hasKillProcessor);

    /** Records the kill switch of the band: raises the kill-changed flag when it differs from
        the last one, clears it otherwise. */
    void trackKill (int band, bool kill) noexcept;

    std::unique_ptr<vsp::IIRFilterDesc> descriptors[bandCount];
    BandSettings settings[bandCount];
    float gains[bandCount] { 1.0f, 1.0f, 1.0f };

private:
    const int index;
    const bool parallel;
    const bool killProcessor;
    bool lastKill[bandCount] {};
    bool killChanged[bandCount] {};
};

/** "BX classic": low shelf 200 Hz, peaking 2 kHz, high shelf 5 kHz (Q 0.9999); the band value u
    (the kill gain 0.1 when killed or below it) gives g = u x u. */
class ClassicEQPreset : public EQAudioProcessorPreset
{
public:
    ClassicEQPreset();
    void setGain (int band, float value, bool kill) ZINDO_REALTIME override;
};

/** "DJM": three peaking bands at 70 Hz, 1 kHz and 12 kHz whose Q follows the gain; a kill or a
    knob at the bottom leaves the kill gain 0.0501 (about -26 dB). */
class DJM2000EQPreset : public EQAudioProcessorPreset
{
public:
    DJM2000EQPreset();
    void setGain (int band, float value, bool kill) ZINDO_REALTIME override;

protected:
    DJM2000EQPreset (int presetIndex, bool hasKillProcessor);
};

/** "DJM EQ + ISO KILLS": the "DJM" equaliser followed by the isolator kills. */
class DJM2000EQISOPreset : public DJM2000EQPreset
{
public:
    DJM2000EQISOPreset();
    void setGain (int band, float value, bool kill) ZINDO_REALTIME override;
};

/** "ISOLATOR": the signal split by a 250 Hz low-pass, a 1.2 kHz band-pass and a 4.8 kHz
    high-pass (cascades of second-order sections) and summed with a gain per band; below the
    knee 0.05 a band falls away as v^3 / 0.0025, and a kill removes it. */
class DJM2000ISOPreset : public EQAudioProcessorPreset
{
public:
    DJM2000ISOPreset();
    void setGain (int band, float value, bool kill) ZINDO_REALTIME override;
    bool isKilled (int band) const noexcept override;
};

/** The preset of a settings index (see EQAudioProcessorPreset::make). */
std::unique_ptr<EQAudioProcessorPreset> makeEqPreset (int index);
/** "BX classic", "DJM", "DJM EQ + ISO KILLS", "ISOLATOR"; empty for any other index. */
juce::String getEqPresetName (int index);

} // namespace velqa
