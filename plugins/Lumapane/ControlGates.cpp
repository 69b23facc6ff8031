#include "ControlGates.h"

#include "VideoPluginInterface.h"

namespace lumapanecore
{

ControlGate::ControlGate (int, VideoPluginInterface& gateOwner) : owner (gateOwner)
{
    // A new gate is disabled, so it starts in mode 3 whatever was asked.
}

void ControlGate::setEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled;

    if (! shouldBeEnabled)
        mode = 3;
}

bool ControlGate::isEnabled() const
{
    return enabled;
}

bool ControlGate::setMode (int newMode)
{
    if (! enabled)
        newMode = 3;

    return mode.exchange (newMode) != newMode;
}

int ControlGate::getMode() const
{
    return mode;
}

//==============================================================================
FxControlGate::FxControlGate (int unitNumber, int requestedMode, VideoPluginInterface& gateOwner)
    : ControlGate (requestedMode, gateOwner), unit (unitNumber)
{
}

bool FxControlGate::setMode (int newMode)
{
    const bool changed = ControlGate::setMode (newMode);

    // A mode that stays leaves both sides alone: the host's unit may have moved on since this
    // gate last heard of it, and writing the kept state back would undo that.
    if (! changed)
        return false;

    if (! hasVideo() && on)
        owner.applyVideoFx (unit, effect, false, firstValue, secondValue);

    if (! hasAudio() && on)
        owner.setHostEffect (unit, effect, false, firstValue, secondValue);

    applyAll();
    return true;
}

void FxControlGate::applyToVideo()
{
    if (valid)
        owner.applyVideoFx (unit, effect, on, firstValue, secondValue);
}

void FxControlGate::applyAll()
{
    if (hasAudio() && valid)
        owner.setHostEffect (unit, effect, on, firstValue, secondValue);

    if (hasVideo())
        applyToVideo();
}

//==============================================================================
void MixerControlGate::Record::copyFrom (const Record& other) noexcept
{
    valid = other.valid.load();
    leftGain = other.leftGain.load();
    rightGain = other.rightGain.load();
    position = other.position.load();
}

MixerControlGate::MixerControlGate (int requestedMode, VideoPluginInterface& gateOwner)
    : ControlGate (requestedMode, gateOwner)
{
    enabled = true;
    mode = requestedMode;
    active = requestedMode == 2 ? &video : &audio;
}

bool MixerControlGate::setMode (int newMode)
{
    const bool changed = ControlGate::setMode (newMode);
    const int now = mode;
    active = now == 2 ? &video : &audio;

    if (now == 3)
    {
        video.copyFrom (audio);
        owner.postToVideoCrossfader (audio.position);
    }

    return changed;
}

bool MixerControlGate::readGains (float& left, float& right) const noexcept
{
    const auto* record = active.load (std::memory_order_acquire);
    left = record->leftGain.load (std::memory_order_relaxed);
    right = record->rightGain.load (std::memory_order_relaxed);
    return record->valid.load (std::memory_order_acquire);
}

void MixerControlGate::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void MixerControlGate::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

void MixerControlGate::callAudioListeners()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->audioCrossfaderChanged();
}

void MixerControlGate::callVideoListeners()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->videoCrossfaderChanged();
}

//==============================================================================
void VolumeControlGate::Record::copyFrom (const Record& other) noexcept
{
    valid = other.valid.load();

    for (size_t channel = 0; channel < volumes.size(); ++channel)
        volumes[channel] = other.volumes[channel].load();
}

VolumeControlGate::VolumeControlGate (int requestedMode, VideoPluginInterface& gateOwner)
    : ControlGate (requestedMode, gateOwner)
{
    enabled = true;
    mode = requestedMode;
    active = requestedMode == 2 ? &video : &audio;
}

bool VolumeControlGate::setMode (int newMode)
{
    const bool changed = ControlGate::setMode (newMode);
    const int now = mode;
    active = now == 2 ? &video : &audio;

    if (now == 3)
    {
        video.copyFrom (audio);

        for (int channel = 0; channel < 4; ++channel)
            owner.postChannelVolume (channel, video.volumes[(size_t) channel]);
    }

    return changed;
}

bool VolumeControlGate::readVolume (int channel, float& volume) const noexcept
{
    if (channel < 0 || channel > 3)
        return false;

    const auto* record = active.load (std::memory_order_acquire);

    if (! record->valid.load (std::memory_order_acquire))
        return false;

    volume = record->volumes[(size_t) channel].load (std::memory_order_relaxed);
    return true;
}

} // namespace lumapanecore
