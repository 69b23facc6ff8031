#pragma once

#include "velqa/core/audio/GainStageAudioProcessor.h"
#include "velqa/core/audio/VelqaAudioProcessor.h"
#include "velqa/core/audio/VuMeterAudioProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace velqa
{

class ExtendedAudioFormatReader;

/** The engine of the pre-listen player ("trackPreviewer", 0 inputs, 2 outputs): plays one track
    outside the decks, looping, through a preview gain, a track gain, a mute and a level meter,
    and mixes the result into the block it is given.

    Files open synchronously through the media format manager, remote tracks ("remote-track://")
    in the background; a new open cancels a pending one. The track is read ahead by a thread of
    the processor's own, so the audio thread never decodes.

    Notifications: a change message at play, stop, a new track and whenever a gain stage sends one;
    parameter 0 with the position fraction (from the audio thread, when it moved), parameter 1
    with 1.0 or 0.0 when a background open succeeded or failed (on the message thread).

    Threads: open, play, stop, close, setPosition, the gains, the mute and the meter view on the
    message thread; prepareToPlay, releaseResources and processBlock on the audio device thread.
    processBlock allocates nothing and takes no lock: the track's chain (reader, read-ahead,
    resampler to the device rate) is handed to it through an atomic pointer, and a replaced
    chain is deleted only once the audio thread is out of it. Not copyable. */
class TrackPreviewerAudioProcessor : public VelqaAudioProcessor, private juce::ChangeListener
{
public:
    enum NotifiedParameter
    {
        positionNotification = 0,
        openedNotification = 1
    };

    static constexpr int readAheadSamples = 16384;

    /** Opens the location (when not empty) at once. Message thread. */
    explicit TrackPreviewerAudioProcessor (const juce::String& location = {});
    ~TrackPreviewerAudioProcessor() override;

    /** 0: nothing opened (an empty location, a missing file, an unreadable format); 1: opened,
        or the location already is the current one; -1: a remote track is being opened and
        parameter 1 tells the outcome. */
    int open (const juce::String& location, bool isVideo);
    void play();
    void stop();
    void close();
    bool isPlaying() const noexcept { return playRequested.load(); }

    /** The fraction of the track (its whole part ignored: 1.25 is a quarter). */
    void setPosition (double fraction);
    double getPosition() const noexcept { return positionFraction.load(); }

    /** 0 to 1 over a gain of 0 to 2 (0.5 is unity). */
    void setPreviewGain (float normalised);
    float getPreviewGain() const noexcept { return previewGainStage.getNormalisedGain(); }
    /** The track's gain correction in dB. */
    void setTrackGain (double decibels);

    void setMuted (bool muted);
    bool isMuted() const noexcept { return muteStage.isMuted(); }

    /** The view the level meter feeds (none: no view). */
    void setMeterComponent (VuMeterView* view);

    const juce::String& getCurrentLocation() const noexcept { return currentLocation; }
    /** Length of the open track in samples at the device rate (0 while closed). */
    std::int64_t getTotalLength() const noexcept { return totalLength.load(); }
    bool isOpeningAsync() const noexcept { return openingAsync; }

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    /** Adds the preview into the buffer's first two channels. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    struct Chain;
    static void readerReady (void* self, juce::AudioFormatReader* reader, int status);
    /** Puts the reader (or none) under the transport and gives the former one back; true when
        a track is installed. */
    bool installReader (juce::AudioFormatReader* reader);
    void cancelPendingOpen();
    void refreshTotalLength();
    void renderChunk (juce::AudioBuffer<float>& buffer, int offset, int count, Chain* chain) ZINDO_REALTIME;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Hands the chain (or none) to the audio thread and deletes the former one once the audio
        thread no longer reads it. Message thread. */
    void replaceChain (std::unique_ptr<Chain> chain);
    void prepareChain (Chain& chain);

    std::atomic<Chain*> liveChain { nullptr };
    std::atomic<bool> audioInChain { false };
    std::atomic<std::int64_t> pendingSeek { -1 }; // device samples, -1: none
    double deviceRate = 0.0;
    int deviceBlock = 0;
    float transportGain = 0.0f; // audio thread: the play/stop ramp's level
    juce::AudioFormatReaderSource* readerSource = nullptr;
    ExtendedAudioFormatReader* managedReader = nullptr;
    juce::AudioBuffer<float> workBuffer;
    VuMeterAudioProcessor levelMeter { 2, 0.4, 0.8, 2.0 };
    GainStageAudioProcessor previewGainStage { 2, 2.0f, 0.0f };
    GainStageAudioProcessor trackGainStage { 2, 2.0f, 0.0f };
    MutingAudioProcessor muteStage { 2 };
    juce::MidiBuffer noMidi;

    std::atomic<bool> playRequested { false };
    double publishedPosition = 0.0; // audio thread
    std::atomic<double> positionFraction { 0.0 };
    std::atomic<std::int64_t> totalLength { 0 };
    juce::String currentLocation;
    bool openingAsync = false;
    std::int64_t asyncJob = 0;
    int capacity = 0;

    JUCE_DECLARE_NON_COPYABLE (TrackPreviewerAudioProcessor)
};

} // namespace velqa
