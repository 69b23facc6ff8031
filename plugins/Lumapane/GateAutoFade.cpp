#include "GateAutoFade.h"

#include "VideoPluginInterface.h"

namespace lumapanecore
{

GateAutoFade::GateAutoFade (VideoPluginInterface& fadeOwner) : owner (fadeOwner)
{
    addPort (enabledInput);

    if ((listenedGate = owner.getMixerGate()) != nullptr)
        listenedGate->addListener (this);
}

GateAutoFade::~GateAutoFade()
{
    // First off the ports and the gate, so that neither a queued batch nor a crossfader change
    // reaches the parts freed below.
    cancelPendingUpdate();

    if (attached)
    {
        removePort (fader.position);
        removePort (fader.finished);
    }

    removePort (enabledInput);

    if (listenedGate != nullptr && listenedGate == owner.getMixerGate())
        listenedGate->removeListener (this);
}

void GateAutoFade::start (int direction, double milliseconds)
{
    if (! attached)
    {
        addPort (fader.position);
        addPort (fader.finished);
        attached = true;
    }

    if (running)
        fader.stop.trigger();

    cancelled = false;

    if (milliseconds > 0.0)
        fadeTimeMs = milliseconds;

    const bool right = direction == 1;
    const double from = getValue();
    fader.direction.setValue (right);
    fader.startPosition.setValue ((float) from);
    running = true;
    fader.sweepTime.setValue ((int) (fadeTimeMs * (right ? 1.0 - from : from)));
    fader.start.trigger();
}

void GateAutoFade::portsChanged()
{
    if (hasChanged (&fader.position) && owner.getMixerGate() != nullptr && ! cancelled)
    {
        updating = true;
        setValue (fader.position.getValue());
        updating = false;
    }

    if (hasChanged (&fader.finished))
        running = false;
}

void GateAutoFade::crossfaderChanged()
{
    if (attached && running && ! updating)
    {
        cancelled = true;
        fader.stop.trigger();
    }
}

//==============================================================================
void AudioGateAutoFade::setValue (double value)
{
    if (owner.getMixerGate() != nullptr)
        owner.setAudioCrossfader (value);
}

double AudioGateAutoFade::getValue() const
{
    const auto* gate = owner.getMixerGate();
    return gate != nullptr ? gate->audio.position.load() : 0.0;
}

void VideoGateAutoFade::setValue (double value)
{
    if (owner.getMixerGate() != nullptr)
        owner.setVideoCrossfader (value);
}

double VideoGateAutoFade::getValue() const
{
    const auto* gate = owner.getMixerGate();
    return gate != nullptr ? gate->video.position.load() : 0.0;
}

} // namespace lumapanecore
