#pragma once

#include <cstdint>

#include "control/ControlValue.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace control
{
class EventMappingSet;
}

namespace velqa
{

class ChannelFaderWithVuMeterAudioProcessor;

/** Loads and unloads the video plug-in and lets a loaded plug-in take over the DJ mixer's
    crossfader and channel faders.

    For now no plug-in is ever loaded: every offer and query answers false and assignment
    notices go nowhere. The operations are virtual so that a manager whose plug-in takes the
    mixer's controls can be put in place with setInstance.

    The singleton is created on first use under its lock and deleted at shutdown. The offers and
    queries are made on the message thread, and the fader queries also on the audio thread
    (when the session clones one deck's channel onto another): an answer must not allocate or
    block. The manager is deleted only after audio has stopped. */
class PluginManager : public juce::DeletedAtShutdown, private juce::ComponentListener
{
public:
    ~PluginManager() override;

    static PluginManager* getInstance();
    /** The manager, or null when none was created. Real-time safe. */
    static PluginManager* getInstanceWithoutCreating() noexcept;
    /** The channel faders read the manager on the audio thread without holding it: call this
        and setInstance only while no audio callback runs (before the device starts, after it
        stops). */
    static void deleteInstance();
    /** Deletes the current manager and puts this one (or none) in its place. Audio stopped,
        as for deleteInstance. */
    static void setInstance (std::unique_ptr<PluginManager> manager);

    /** Whether a loaded plug-in records video; the recorder then leaves adding the recorded
        files to the collection to the plug-in host. */
    virtual bool isVideoRecordingEnabled() const;

    /** Marks the manager active and starts each loaded plug-in (the desk's views have taken
        their places). */
    virtual void startPlugins();
    /** Tells each loaded plug-in to stop (a quit was agreed, the desk closes) and marks the
        manager inactive. */
    virtual void stopPlugins();
    bool isActive() const noexcept { return active; }

    /** Which of lines C and D show samplers; the plug-ins' layouts follow it. */
    virtual void setSamplerLines (bool lineCShowsSampler, bool lineDShowsSampler);
    bool isSamplerLineC() const noexcept { return samplerLineC; }
    bool isSamplerLineD() const noexcept { return samplerLineD; }

    /** The plug-ins' skin patches leave the skin before it reloads and come back after;
        nothing without a plug-in. */
    virtual void removeGuiPatches() {}
    virtual void applyGuiPatches() {}

    /** The main window's top component, whose moves and resizes the plug-ins' views follow;
        not owned, null stops listening. */
    void setTopComponent (juce::Component* component);
    juce::Component* getTopComponent() const noexcept { return topComponent.getComponent(); }

    //==============================================================================
    // The FX panels' mini effects, which a loaded plug-in may handle in place of the audio
    // ones (panel index 0 or 1). Without a plug-in nothing is handled and nothing read.

    /** Each setter answers whether a plug-in handled it. */
    virtual bool setFxGateOn (int panel, bool on);
    virtual bool setFxGateFirstValue (int panel, double amount);
    virtual bool setFxGateSecondValue (int panel, double depth);
    virtual bool selectFxGateEffect (int panel, int itemId);
    virtual bool toggleFxGateEffect (int panel, int itemId);
    /** A plug-in's whole value of an FX control; false when none gives one. */
    virtual bool getFxGateControlValue (int panel, int controlId, control::ControlValue& value);
    /** Whether a plug-in's effect of the panel is on. */
    virtual bool isFxGateOn (int panel);
    /** The panel's state from the first plug-in that supplies it. */
    virtual bool getFxGateState (int panel, bool& on, int& selection, double& amount, double& depth);
    /** Each getter lets every loaded plug-in overwrite the value; true when one is loaded. */
    virtual bool getFxGateFirstValue (int panel, double& amount);
    virtual bool getFxGateSecondValue (int panel, double& depth);
    virtual bool getFxGateEffectPosition (int panel, int& selection);
    virtual bool getFxGateActiveEffectPosition (int panel, int& value);
    /** Tells every loaded plug-in whether the FX line is in dual mode. */
    virtual void setFxTweakDepth (bool dual);

    /** Unloads every loaded plug-in; the flag says the program is quitting. */
    virtual void unloadPlugins (bool quitting);

    /** Asks each loaded plug-in in turn whether it takes the crossfader; true at the first that
        does (the mixer then leaves its own crossfader as it is). */
    virtual bool setMixerGateCrossfader (float leftGain, float rightGain, float position, bool flag);

    /** Fills both gains from the first loaded plug-in that supplies its own. */
    virtual bool getMixerGateCrossfader (float& leftGain, float& rightGain);

    /** Hands a channel's crossfader assignment (channel 1 to 4) to every loaded plug-in. */
    virtual void setChannelCrossfaderSide (int value, int channel);

    /** True at the first loaded plug-in that substitutes the level the fader reports. */
    virtual bool getChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor* fader, float& value);

    /** True when a loaded plug-in takes the new value instead of the fader. */
    virtual bool setChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor* fader, float value);

    //==============================================================================
    // What the mixer panel asks of the loaded plug-ins about the crossfader and the mixer's
    // layout. Without a plug-in the panel's crossfader is the audio crossfader, the video
    // faders' second controls are linked, there is no video mixer and the notices go nowhere.

    /** Whether the audio crossfader is the mixer panel's crossfader, the video crossfader
        following it (the first loaded plug-in's answer). */
    virtual bool isCrossfaderLinked() const { return true; }
    /** Whether the video mixer's second fader controls move the channel faders as well. */
    virtual bool areVolumeFadersLinked() const { return true; }
    /** The family and instance bytes of the first loaded plug-in's video mixer controls;
        false when none gives them. */
    virtual bool getControlOwner (std::uint8_t& family, std::uint8_t& instance) const
    {
        juce::ignoreUnused (family, instance);
        return false;
    }
    /** Hands the crossfader position to every loaded plug-in's own video crossfader. */
    virtual void setCrossfaderPosition (double position) { juce::ignoreUnused (position); }
    /** Tells every loaded plug-in that the mixer's layout changed. */
    virtual void mixerLayoutChanged (int decksCDVisible) { juce::ignoreUnused (decksCDVisible); }

    /** A MIDI controller mapping's set, after its controller or its mappings changed: the
        first loaded plug-in with a running instance looks for its own controls among the
        mapped ones. Answers what that plug-in found (false without one). Message thread. */
    virtual bool scanMidiMappings (control::EventMappingSet& set)
    {
        juce::ignoreUnused (set);
        return false;
    }

    /** Whether the audio format is one that a loaded plug-in offers (the media format manager
        streams such formats). None is loaded yet: false. Any thread. */
    virtual bool ownsAudioFormat (const juce::AudioFormat* format) const;

    /** The loaded plug-in's flags: 0 without a plug-in, -1 when it has no object; bit 0 a
        segment plays its audio, bit 1 the plug-in takes video segments. */
    virtual int getHotSamplingMode() const;

    /** Whether a plug-in is loaded under exactly this key (an absolute path is keyed by its
        file name). Message thread. */
    virtual bool isLoaded (const juce::String& path) const;

    /** A deck's track, for every loaded plug-in (deck number 1 for deck A): the path of its
        media, the id of the track that supplies it, whether that path replaced the deck's own
        file, whether the deck's track links it. An unloaded deck gives the empty text, id 0 and
        both flags false. Without a plug-in the call is only written to the stand-in log. */
    virtual void deckTrackInfo (int deckNumber, const juce::String& path, std::uint64_t trackId, bool replaced,
                                bool hasLink);

protected:
    PluginManager() = default;
    void setActive (bool isNowActive) noexcept { active = isNowActive; }

private:
    static std::atomic<PluginManager*> instance;

    bool active = false;
    bool samplerLineC = false, samplerLineD = false;
    // The window may go first at shutdown.
    juce::Component::SafePointer<juce::Component> topComponent;

    JUCE_DECLARE_NON_COPYABLE (PluginManager)
};

} // namespace velqa
