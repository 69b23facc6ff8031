#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace vmod
{

class Mixer;

/** Hears the desk's mixer move its crossfader (the automatic crossfader and the automatic
    playback follow it). Message thread. */
class MixerListener
{
public:
    virtual ~MixerListener() = default;
    virtual void mixerChanged (Mixer* mixer) = 0;
};

/** The collection side's view of the desk's mixer, which the automatic playback fades across:
    the crossfader's position (0 full left, 1 full right), set as a user would set it, and the
    video plug-ins' own crossfader. Reference-counted: the mixer panel lives while references to
    it do. Message thread only. */
class Mixer : public core::RefCounted
{
public:
    ~Mixer() override = default;

    virtual double getCrossfader() const = 0;
    /** Moves the crossfader (the slider too) and tells the listeners. */
    virtual void setCrossfader (double position) = 0;
    /** Hands the position to the loaded video plug-ins' crossfaders. */
    virtual void sendCrossfaderToPlugins (double position) = 0;

    /** A listener is added once; one removed during a notification is not called. */
    void addMixerListener (MixerListener* listener)
    {
        if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    void removeMixerListener (MixerListener* listener) { std::erase (listeners, listener); }
    std::size_t getNumMixerListeners() const noexcept { return listeners.size(); }

protected:
    void notifyMixerListeners()
    {
        for (auto* listener : std::vector<MixerListener*> (listeners))
            if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
                listener->mixerChanged (this);
    }

private:
    std::vector<MixerListener*> listeners;
};

/** A listener that holds the mixer it listens to: the automatic playback reads the crossfader
    before a fade and sets it during one. Message thread. */
class MixerController : public MixerListener
{
public:
    MixerController() = default;
    ~MixerController() override { setMixer (nullptr); }

    /** Stops listening to the held mixer, then holds and listens to the new one (may be null). */
    void setMixer (Mixer* newMixer)
    {
        if (newMixer == mixer.get())
            return;

        if (mixer != nullptr)
            mixer->removeMixerListener (this);

        mixer = newMixer;

        if (mixer != nullptr)
            mixer->addMixerListener (this);
    }

    Mixer* getMixer() const noexcept { return mixer.get(); }

    void mixerChanged (Mixer*) override {}

private:
    core::Ref<Mixer> mixer;

    JUCE_DECLARE_NON_COPYABLE (MixerController)
};

} // namespace vmod
