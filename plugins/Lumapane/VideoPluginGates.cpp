#include "VideoPluginInterface.h"

#include "control/ControlValue.h"
#include "pluginsdk/PluginShell.h"
#include "video/ControlMessage.h"

namespace lumapanecore
{

namespace
{
using video::ControlMessage;

// The Video controls this file publishes.
constexpr int audioOnlyCrossFadeControl = 21;
constexpr int videoOnlyCrossFadeControl = 22;
} // namespace

//==============================================================================
void VideoPluginInterface::createGates()
{
    for (int unit = 0; unit < 2; ++unit)
    {
        fxGates[unit] = std::make_unique<FxControlGate> (unit, 3, *this);

        if (advancedFx)
        {
            fxGates[unit]->setEnabled (true);
            fxGates[unit]->setMode (getAudioVideoMode (unit));
        }
    }

    mixerGate = std::make_unique<MixerControlGate> (crossfadersLinked ? 3 : 1, *this);
    volumeGate = std::make_unique<VolumeControlGate> (volumeFadersLinked ? 3 : 1, *this);
    liveMixerGate = mixerGate.get();
    liveVolumeGate = volumeGate.get();
    getAudioAutoFade();
    getVideoAutoFade();
}

AudioGateAutoFade& VideoPluginInterface::getAudioAutoFade()
{
    const juce::ScopedLock guard (audioFadeLock);

    if (audioFade == nullptr)
        audioFade = std::make_unique<AudioGateAutoFade> (*this);

    return *audioFade;
}

VideoGateAutoFade& VideoPluginInterface::getVideoAutoFade()
{
    const juce::ScopedLock guard (videoFadeLock);

    if (videoFade == nullptr)
        videoFade = std::make_unique<VideoGateAutoFade> (*this);

    return *videoFade;
}

void VideoPluginInterface::deleteAutoFades()
{
    {
        const juce::ScopedLock guard (audioFadeLock);
        audioFade.reset();
    }

    const juce::ScopedLock guard (videoFadeLock);
    videoFade.reset();
}

void VideoPluginInterface::destroyGates()
{
    // The video effects the gates switched on go off, and every side gets its own control back.
    for (auto& gate : fxGates)
    {
        if (gate == nullptr)
            continue;

        if (gate->getMode() == 2)
        {
            gate->on = false;
            gate->applyToVideo();
        }

        if (gate->getMode() != 1)
            gate->setMode (1);
    }

    for (auto* gate : { static_cast<ControlGate*> (mixerGate.get()), static_cast<ControlGate*> (volumeGate.get()) })
        if (gate != nullptr && gate->getMode() != 1)
            gate->setMode (1);

    // The fades leave the mixer gate while it still exists.
    deleteAutoFades();
    liveMixerGate = nullptr;
    liveVolumeGate = nullptr;

    for (auto& gate : fxGates)
        gate.reset();

    if (mixerGate != nullptr)
        retiredGates.push_back (std::move (mixerGate));

    if (volumeGate != nullptr)
        retiredGates.push_back (std::move (volumeGate));
}

FxControlGate* VideoPluginInterface::fxGateAt (int gate) const noexcept
{
    switch (gate)
    {
        case 0: case 4: return fxGates[0].get();
        case 1: case 5: return fxGates[1].get();
        default: return nullptr;
    }
}

void VideoPluginInterface::refreshFxGates()
{
    if (shell == nullptr)
        return;

    for (auto& gate : fxGates)
    {
        if (gate == nullptr)
            continue;

        bool on = false;
        int index = 0;
        double first = 0.0, second = 0.0;
        shell->getMiniFx (gate->unit, &on, &index, &first, &second);
        gate->valid = true;
        gate->on = on;
        gate->effect = index + 1;
        gate->firstValue = first;
        gate->secondValue = second;
        gate->applyAll();
    }
}

void VideoPluginInterface::refreshMixerGates()
{
    if (shell == nullptr)
        return;

    if (mixerGate != nullptr)
    {
        float left = 1.0f, right = 1.0f, position = 0.5f;
        shell->getCrossfaderGains (&left, &right, &position);
        mixerGate->audio.valid = true;
        mixerGate->video.valid = true;
        applyCoupledCrossfader (left, right, position);
    }

    if (volumeGate != nullptr)
    {
        volumeGate->audio.valid = true;
        volumeGate->video.valid = true;

        for (int channel = 0; channel < 4; ++channel)
        {
            float level = 1.0f;
            shell->getChannelVolume (channel, &level);
            setChannelGateVolume (channel, level);
        }
    }
}

void VideoPluginInterface::setFxTweakDepth (bool enabled)
{
    fxTweakDepth = enabled;
}

//==============================================================================
bool VideoPluginInterface::getFxGateControlValue (int gate, const std::uint8_t* kind, control::ControlValue* value)
{
    const auto* fx = fxGateAt (gate);

    if (fx == nullptr || kind == nullptr || value == nullptr)
        return false;

    switch (*kind)
    {
        case 3: *value = control::ControlValue::makeLogic (fx->on); return true;
        case 4: *value = control::ControlValue::makeNormal (fx->firstValue); return true;
        case 5: *value = control::ControlValue::makeNormal (fx->secondValue); return true;
        case 6: *value = control::ControlValue::makeInteger (fx->effect); return true;
        case 7: *value = control::ControlValue::makeInteger (fx->on ? fx->effect : 0); return true;
        default: return false;
    }
}

bool VideoPluginInterface::isFxGateOn (int gate)
{
    const auto* fx = fxGateAt (gate);
    return fx == nullptr || fx->on;
}

bool VideoPluginInterface::getFxGateState (int gate, bool* on, int* effect, double* first, double* second)
{
    const auto* fx = fxGateAt (gate);

    if (fx == nullptr || fx->getMode() != 2)
        return false;

    if (on != nullptr) *on = fx->on;
    if (effect != nullptr) *effect = fx->effect;
    if (first != nullptr) *first = fx->firstValue;
    if (second != nullptr) *second = fx->secondValue;
    return true;
}

bool VideoPluginInterface::answerFxChange (FxControlGate& gate)
{
    if (gate.hasVideo() && gate.valid)
        gate.applyToVideo();

    // Handled: the host leaves its own effect alone.
    return ! gate.hasAudio();
}

bool VideoPluginInterface::setFxGateOn (int gate, bool on)
{
    auto* fx = fxGateAt (gate);

    if (fx == nullptr)
        return false;

    fx->on = on;
    return answerFxChange (*fx);
}

bool VideoPluginInterface::setFxGateFirstValue (int gate, double value)
{
    auto* fx = fxGateAt (gate);

    if (fx == nullptr)
        return false;

    fx->firstValue = value;
    return answerFxChange (*fx);
}

bool VideoPluginInterface::setFxGateSecondValue (int gate, double value)
{
    auto* fx = fxGateAt (gate);

    if (fx == nullptr)
        return false;

    fx->secondValue = value;
    return answerFxChange (*fx);
}

bool VideoPluginInterface::setFxGateEffect (int gate, int effect)
{
    auto* fx = fxGateAt (gate);

    if (fx == nullptr)
        return false;

    fx->effect = effect;
    return answerFxChange (*fx);
}

bool VideoPluginInterface::toggleFxGateEffect (int gate, int effect)
{
    auto* fx = fxGateAt (gate);

    if (fx == nullptr)
        return false;

    if (fx->effect == effect)
    {
        fx->on = ! fx->on;
        return answerFxChange (*fx);
    }

    fx->effect = effect;
    const bool handled = answerFxChange (*fx);

    if (! fx->on)
    {
        fx->on = true;
        return answerFxChange (*fx);
    }

    return handled;
}

double VideoPluginInterface::getFxGateFirstValue (int gate)
{
    const auto* fx = fxGateAt (gate);
    return fx != nullptr ? fx->firstValue : 0.0;
}

double VideoPluginInterface::getFxGateSecondValue (int gate)
{
    const auto* fx = fxGateAt (gate);
    return fx != nullptr ? fx->secondValue : 0.0;
}

int VideoPluginInterface::getFxGateEffect (int gate)
{
    const auto* fx = fxGateAt (gate);
    return fx != nullptr ? fx->effect : 0;
}

int VideoPluginInterface::getFxGateActiveEffect (int gate)
{
    const auto* fx = fxGateAt (gate);
    return fx != nullptr && fx->on ? fx->effect : 0;
}

//==============================================================================
void VideoPluginInterface::applyVideoFx (int unit, int effect, bool on, double first, double second)
{
    setFxUnitOn (unit, on);
    setFxUnitEffect (unit, effect);
    setFxUnitFirstValue (unit, first);

    if (fxTweakDepth)
        setFxUnitSecondValue (unit, second);

    if (shell != nullptr)
        shell->notifyMiniFxChanged (unit);
}

void VideoPluginInterface::setFxUnitOn (int unit, bool on)
{
    post ({ unit, ControlMessage::FxUnitOn, on });
}

void VideoPluginInterface::setFxUnitEffect (int unit, int effect)
{
    post ({ unit, ControlMessage::FxUnitEffect, effect });
}

void VideoPluginInterface::setFxUnitFirstValue (int unit, double value)
{
    post ({ unit, ControlMessage::FxUnitFirstValue, value });

    // Without the depth tweak one knob drives both values.
    if (! fxTweakDepth)
        setFxUnitSecondValue (unit, value);
}

void VideoPluginInterface::setFxUnitSecondValue (int unit, double value)
{
    post ({ unit, ControlMessage::FxUnitSecondValue, value });
}

void VideoPluginInterface::setHostEffect (int unit, int effect, bool on, double first, double second)
{
    if (shell != nullptr)
        shell->setMiniFx (unit, effect, on ? 1 : 0, first, second);
}

void VideoPluginInterface::postToVideoCrossfader (double position)
{
    post ({ -1, ControlMessage::TransitionProgress, position });
}

void VideoPluginInterface::postChannelVolume (int channel, double volume)
{
    post ({ channel, ControlMessage::InputAlpha, volume });
}

//==============================================================================
bool VideoPluginInterface::getMixerGateCrossfader (float* left, float* right)
{
    const auto* gate = liveMixerGate.load (std::memory_order_acquire);

    if (gate == nullptr || left == nullptr || right == nullptr)
        return true;

    return gate->readGains (*left, *right);
}

bool VideoPluginInterface::getChannelGateVolume (int channel, float* volume)
{
    const auto* gate = liveVolumeGate.load (std::memory_order_acquire);
    return gate != nullptr && volume != nullptr && gate->readVolume (channel, *volume);
}

bool VideoPluginInterface::applyCoupledCrossfader (float left, float right, float position)
{
    auto& gate = *mixerGate;
    auto* record = gate.active.load();
    record->leftGain = left;
    record->rightGain = right;
    record->position = position;
    gate.video.copyFrom (gate.audio);
    postToVideoCrossfader (record->position);
    gate.callAudioListeners();
    gate.callVideoListeners();
    return ! gate.hasAudio();
}

bool VideoPluginInterface::setMixerGateCrossfader (float left, float right, float position, bool fromController)
{
    if (mixerGate == nullptr)
        return false;

    auto& gate = *mixerGate;
    gate.audio.leftGain = left;
    gate.audio.rightGain = right;
    gate.audio.position = position;
    gate.callAudioListeners();

    bool handled = false;

    if (crossfadersLinked)
        handled = applyCoupledCrossfader (left, right, position);

    publishNormal (audioOnlyCrossFadeControl, gate.audio.position);

    // A controller moving the audio crossfader while the two are split leaves the video one.
    if (! (fromController && ! crossfadersLinked))
        publishNormal (videoOnlyCrossFadeControl, gate.video.position);

    return handled;
}

void VideoPluginInterface::setAudioCrossfader (double position)
{
    if (mixerGate == nullptr)
        return;

    auto& gate = *mixerGate;
    gate.audio.position = (float) position;

    if (shell != nullptr)
    {
        shell->setCrossfader (position, gate.hasAudio(), true);
        publishNormal (audioOnlyCrossFadeControl, gate.audio.position);
        shell->publishCrossfader (gate.audio.position);
    }

    if (gate.hasVideo())
        publishNormal (videoOnlyCrossFadeControl, gate.video.position);

    gate.callAudioListeners();

    if (gate.hasVideo())
        setVideoCrossfader (position);
}

void VideoPluginInterface::setVideoCrossfader (double position)
{
    if (mixerGate == nullptr)
        return;

    auto& gate = *mixerGate;

    if ((float) position != gate.video.position.load())
    {
        postToVideoCrossfader (position);
        gate.video.position = (float) position;
        publishNormal (videoOnlyCrossFadeControl, gate.video.position);

        if (gate.getMode() == 3 && shell != nullptr)
            shell->publishCrossfader (gate.audio.position);
    }

    gate.callVideoListeners();
}

void VideoPluginInterface::setCrossfaderPosition (double position)
{
    setVideoCrossfader (position);

    if (mixerGate != nullptr)
        publishNormal (videoOnlyCrossFadeControl, mixerGate->video.position);
}

bool VideoPluginInterface::setChannelGateVolume (int channel, float volume)
{
    if (volumeGate == nullptr || channel < 0 || channel > 3)
        return false;

    auto& gate = *volumeGate;
    gate.active.load()->volumes[(size_t) channel] = volume;

    if (gate.getMode() == 3)
        gate.video.copyFrom (gate.audio);

    if (gate.hasVideo())
        postChannelVolume (channel, volume);

    return ! gate.hasAudio();
}

bool VideoPluginInterface::setChannelVideoVolume (int channel, double volume)
{
    if (volumeGate == nullptr || channel < 0 || channel > 3)
        return false;

    auto& stored = volumeGate->video.volumes[(size_t) channel];

    if (stored.load() == (float) volume)
        return false;

    stored = (float) volume;
    postChannelVolume (channel, volume);
    return true;
}

void VideoPluginInterface::setChannelCrossfaderSide (int side, int channel)
{
    if (side < -1 || side > 1 || channel < 1 || channel > 4)
        return;

    post ({ -1, ControlMessage::InputRoute, channel - 1, side });
}

} // namespace lumapanecore
