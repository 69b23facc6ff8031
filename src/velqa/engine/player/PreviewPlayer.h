#pragma once

#include "core/Ref.h"
#include "settings/SettingsListener.h"
#include "stuff/RowListener.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <set>

namespace settings
{
class SettingsManager;
}

namespace tracks
{
class Track;
}

namespace velqa
{

class TrackPreviewerAudioProcessor;

/** Hears the preview player, on the message thread. */
class PreviewPlayerListener
{
public:
    virtual ~PreviewPlayerListener() = default;
    /** The play position as a fraction of the track. */
    virtual void positionChanged (double fraction) = 0;
    /** opening: a remote track is being opened in the background. */
    virtual void stateChanged (bool on, bool playing, bool opening) = 0;
    /** The preview gain, normalised 0 to 1. */
    virtual void gainChanged (double normalisedGain) = 0;
};

/** Pre-listens to a track from the browser without loading it onto a deck: the message-thread
    controller of the track previewer engine. It works out the location to open (the file, or a
    remote track's downloaded copy), switches the preview on and off, seeks, sets the preview and
    track gains, and tells its listeners about position, state and gain.

    A track set while the preview is off is only remembered and opened at the next switchOn; one
    set while on opens at once. Every newly opened track starts at the start position (the
    setting "PreviewPosition"). While playing, the position is read every 50 ms.

    Message thread only. Not copyable. */
class PreviewPlayer : private juce::ChangeListener,
                      public Refreshable,
                      public settings::SettingsListener,
                      public stuff::RowListener,
                      private juce::AudioProcessorListener,
                      private juce::AsyncUpdater
{
public:
    /** The setting "PreviewPosition": a double, 0 to 1. */
    static constexpr int previewPositionKey = static_cast<int> (0xff02007a);
    static constexpr int refreshIntervalMs = 50;

    /** previewer: the engine this player drives (none: every call does nothing). settings: the
        store of "PreviewPosition" (none: the start position stays 0 unless set). */
    explicit PreviewPlayer (TrackPreviewerAudioProcessor* previewer = nullptr,
                            settings::SettingsManager* settings = nullptr);
    ~PreviewPlayer() override;

    /** False when the track is null or missing (the player is then unloaded). */
    bool setTrack (const core::Ref<tracks::Track>& track);
    /** Stops and closes the engine and lets the track go. */
    void unload();

    void switchOn();
    void switchOff();
    bool isOn() const noexcept { return on; }
    bool isPlaying() const;

    void mute();
    void unmute();

    /** Seeks to a fraction of the track; with store it also becomes the start position and the
        setting "PreviewPosition". */
    void setPosition (double fraction, bool store);
    double getStartPosition() const noexcept { return startPosition; }

    void setPreviewGain (float normalised);
    float getPreviewGain() const;
    /** In dB; NaN counts as 0 dB. */
    void setTrackGain (float decibels);

    void addListener (PreviewPlayerListener* listener);
    void removeListener (PreviewPlayerListener* listener);

    const core::Ref<tracks::Track>& getTrack() const noexcept { return track; }
    const juce::String& getCurrentLocation() const noexcept { return currentLocation; }
    TrackPreviewerAudioProcessor* getProcessor() const noexcept { return processor; }

    /** The 50 ms reading of the position while playing (the refresh manager calls it). */
    void refresh (double elapsedMs) override;
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void rowPropertyChanged (stuff::Row* row, lube::Id property, const lube::Value& value) override;

    /** Where a track opens: its file, or for a remote track its downloaded copy when it has one. */
    static juce::String locationOf (const tracks::Track& track);

private:
    int openLocation (const juce::String& location, bool video);
    void releaseTrack();
    void sendState();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void handleAsyncUpdate() override;

    TrackPreviewerAudioProcessor* processor;
    settings::SettingsManager* settingsStore;
    core::Ref<tracks::Track> track;
    std::set<PreviewPlayerListener*> listeners;
    double lastPosition = 0.0;
    double startPosition = 0.0;
    bool on = false;
    bool refreshing = false;
    juce::String currentLocation;
    juce::String pendingLocation;
    bool isVideo = false;
    std::atomic<bool> audioPositionPending { false };

    JUCE_DECLARE_NON_COPYABLE (PreviewPlayer)
};

} // namespace velqa
