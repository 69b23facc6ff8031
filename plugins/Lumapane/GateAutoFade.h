#pragma once

#include "ControlGates.h"

#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "pipes/Ports.h"
#include "vmod/Autofader.h"

namespace lumapanecore
{

class VideoPluginInterface;

/** An automatic crossfade of the audio or of the video crossfader: a fader generator moves the
    crossfader from where it is to one end in the stored time, scaled by the way left to go. A
    change of that crossfader that does not come from the fade itself (the user, a controller)
    cancels it.

    The generator's values arrive as port changes, batched on the message thread. The
    destructor leaves the generator's ports and the mixer gate before anything is freed, so a
    batch still queued for this instance never runs. Message thread only. Not copyable. */
class GateAutoFade : public pipes::PortHolder, public MixerControlGate::Listener
{
public:
    explicit GateAutoFade (VideoPluginInterface& owner);
    ~GateAutoFade() override;

    juce::String getName() const override { return getTypeName(); }
    virtual juce::String getTypeName() const = 0;
    /** Moves the crossfader this fade drives; nothing without a mixer gate. */
    virtual void setValue (double value) = 0;
    /** That crossfader's position; 0 without a mixer gate. */
    virtual double getValue() const = 0;

    /** Direction 0 towards the left, 1 towards the right; a time above 0 becomes the stored
        time. A running fade is stopped first. */
    void start (int direction, double milliseconds);

    bool isRunning() const noexcept { return running; }
    vmod::Autofader& getFader() noexcept { return fader; }

protected:
    void portsChanged() override;
    /** A change of the crossfader this fade drives. */
    void crossfaderChanged();

    VideoPluginInterface& owner;

private:
    vmod::Autofader fader;
    /** Declared like the generator's other inputs; nothing connects it. */
    pipes::Input<pipes::BoolPort> enabledInput;
    MixerControlGate* listenedGate = nullptr;
    double fadeTimeMs = 3000.0;
    bool attached = false, updating = false, cancelled = false, running = false;

    JUCE_DECLARE_NON_COPYABLE (GateAutoFade)
};

class AudioGateAutoFade final : public GateAutoFade
{
public:
    using GateAutoFade::GateAutoFade;
    ~AudioGateAutoFade() override = default;

    juce::String getTypeName() const override { return "AudioGateAutoFade"; }
    void setValue (double value) override;
    double getValue() const override;
    void audioCrossfaderChanged() override { crossfaderChanged(); }
    void videoCrossfaderChanged() override {}
};

class VideoGateAutoFade final : public GateAutoFade
{
public:
    using GateAutoFade::GateAutoFade;
    ~VideoGateAutoFade() override = default;

    juce::String getTypeName() const override { return "VideoGateAutoFade"; }
    void setValue (double value) override;
    double getValue() const override;
    void audioCrossfaderChanged() override {}
    void videoCrossfaderChanged() override { crossfaderChanged(); }
};

} // namespace lumapanecore
