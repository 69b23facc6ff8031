#pragma once

#include "control/ControlAddress.h"
#include "velqa/engine/player/Device.h"
#include "velqa/ui/mixer/CrossfaderCurves.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace velqa
{

class DJMixerAudioProcessor;

/** The mixer panel of the desk and the one control device of the Mixer family: 109 controls
    (ids 1 to 109) that controllers, the keyboard, skins and the tablet remote address, read and
    act on, over the DJ mixer of the engine.

    So far the panel has no widgets: it is the control face over the DJ mixer (volumes, the
    crossfader through its curves, cue mix, the channels' trim, equaliser, kills, filter, mute and
    crossfader assignment), the description of every control, and what the program's closing
    needs (the addresses of the meter and clip controls, resetMeters). The settings-backed
    controls (curve, preset, reverse, limiter), the auto cross-fade triggers and the meter
    outputs are described but not performable yet. Message thread. Not copyable. */
class MixerComponent : public Device
{
public:
    static constexpr std::uint8_t mixerFamily = 2;
    static constexpr int numControls = 109;

    /** Control ids. */
    enum ControlId : std::uint8_t
    {
        masterVolume = 1,
        monitorVolume = 2,
        cueMix = 3,
        crossfader = 4,
        crossfaderCurve = 5,
        crossfaderPreset = 6,
        crossfaderReverse = 7,
        autoCrossFadeToLeft = 8,
        autoCrossFadeToRight = 9,
        outputLimiter = 10,
        firstChannelControl = 11,
        channelControlCount = 23,
        masterClip = 103,
        decksLayout = 109
    };

    /** Offsets of a channel's controls from its first id (11, 34, 57, 80 for A to D). */
    enum ChannelOffset : std::uint8_t
    {
        volumeOffset = 0,
        gainOffset = 1,
        muteOffset = 2,
        bassGainOffset = 3,
        bassKillOffset = 6,
        midGainOffset = 7,
        midKillOffset = 10,
        trebleGainOffset = 11,
        trebleKillOffset = 14,
        filterOffset = 15,
        filterOnOffOffset = 16,
        cueMonitorOffset = 17,
        inputModeOffset = 18,
        crossfaderAssignOffset = 19,
        meterOffset = 20
    };

    /** The id of a channel control: channel 1 to 4 (A to D), offset 0 to 22. */
    static constexpr std::uint8_t channelControl (int channel, int offset) noexcept
    {
        return static_cast<std::uint8_t> (firstChannelControl + (channel - 1) * channelControlCount + offset);
    }

    /** The DJ mixer is not owned and may be null (then nothing is applied). */
    explicit MixerComponent (DJMixerAudioProcessor* mixer = nullptr, std::uint8_t instance = 1);
    explicit MixerComponent (std::uint8_t instance) : MixerComponent (nullptr, instance) {}
    ~MixerComponent() override;

    std::uint8_t getDeviceFamily() const noexcept { return mixerFamily; }

    /** The control-space address of one of the panel's controls by name ("MasterClip",
        "ChannelAMeterLeft", "VolumeB" ...); the nil address for a name the panel does not
        have. */
    control::ControlAddress getControlAddress (const juce::String& controlName) const;

    /** Sets the panel's level meters to zero. */
    void resetMeters();

    /** Moves the crossfader: the selected curve's gains go to the DJ mixer, and the position is
        published. */
    void applyCrossfader (double position);
    double getCrossfaderPosition() const noexcept { return crossfaderPosition; }
    /** Constant-power gains of the cue / mix knob to the DJ mixer's cue mix; published. */
    void applyCueMix (double value);

    CrossfaderCurves& getCrossfaderCurves() noexcept { return curves; }

    // Controllable
    int getNumControls() const override { return numControls; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    void publish (std::uint8_t control, const control::ControlValue& value);
    bool writeControl (std::uint8_t control, const control::ControlValue& value);

    DJMixerAudioProcessor* mixer;
    CrossfaderCurves curves;
    double curveShape = 0.5;
    double crossfaderPosition = 0.5;
    double cueMixValue = 0.5;
    std::array<double, 4> gains { 0.5, 0.5, 0.5, 0.5 };
    std::array<std::array<double, 3>, 4> eqPositions {};

    JUCE_DECLARE_NON_COPYABLE (MixerComponent)
};

} // namespace velqa
