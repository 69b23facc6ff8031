#pragma once

#include "core/AudioFileChunks.h"
#include "settings/SettingsListener.h"
#include "velqa/engine/media/MemoryStatus.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class ExtendedAudioFormatReader;
class MediaSource;
class ExtendedSampleMemoryReadWriter;
class ReaderPool;
class ImageAudioFormat;
struct ReaderJobState;

/** The one place where the program turns a track location into an audio reader. It owns the
    list of audio formats, a table of readers shared between their users, the one-thread pool
    on which readers are opened in the background, and the memory budget that decides whether a
    track is decoded whole into memory or streamed from its file.

    Format list, in this order: the video format (FFmpeg), the image format, WAV (the default),
    AIFF, FLAC, Ogg Vorbis, the codec-kit format, the MP3 format, then formats added by video
    plug-ins. The video, codec-kit and MP3 formats live in other modules, which hand them in
    through setFormatPlugIns before the manager is first created. For a file the first format
    that claims its extension and opens it wins; for a stream every format is tried in order.

    Program-wide: created on first use under a lock of its own, deleted at teardown and never
    created again. Threads: the message thread (loads, media sources, cancels), the reader pool,
    analysis workers (openFileReader, openStreamReader); the table lock guards only the table. */
class MediaFormatManager : public settings::SettingsListener
{
public:
    enum Status
    {
        noError = 0,
        fileTooBig = 1,
        unknownFormat = 2,
        invalidFile = 3,
        unspecifiedError = 4,
        fileNotFound = 5,
        checkAudioSettings = 6,
        unreachableRemoteStream = 7,
        remoteStreamNotFound = 8,
        userCanceled = 9
    };

    /** Called with (user data, reader or null, status) on the message thread; owns the reader
        from then on. */
    using ReaderCallback = void (*) (void* userData, juce::AudioFormatReader* reader, int status);

    /** The decoders that other modules supply. Each factory may be empty (the format is then
        left out). openRemoteStream opens a remote track's stream with the video format, telling
        the library that the stream cannot seek; it owns the stream on success and deletes it on
        failure only when told to.

        Their readers report the format's own name (the manager finds a reader's format by it),
        deliver floats (v / 32767 from 0 up, v / 32768 below, as the whole-track copies read
        back), and implement core::FrameGranularity when they decode in fixed frames, so that
        the block cache cuts its blocks on frame boundaries. */
    struct FormatPlugIns
    {
        std::function<std::unique_ptr<juce::AudioFormat>()> createVideoFormat;
        std::function<juce::AudioFormatReader* (juce::AudioFormat& videoFormat, juce::InputStream* stream,
                                                bool deleteStreamIfOpeningFails)> openRemoteStream;
        std::function<std::unique_ptr<juce::AudioFormat>()> createCodecKitFormat;
        std::function<std::unique_ptr<juce::AudioFormat>()> createMp3Format;
    };

    /** Hands in the formats of other modules; takes effect for a manager created afterwards. */
    static void setFormatPlugIns (FormatPlugIns plugIns);

    /** Null while nothing may create it any more (after deleteInstance). Any thread. */
    static MediaFormatManager* getInstance();
    static MediaFormatManager* getInstanceWithoutCreating() noexcept;
    /** Clears the pointer first, then deletes; the manager is not created again. */
    static void deleteInstance();

    ~MediaFormatManager() override;

    static juce::String getErrorText (int code);

    /** Appends a format a video plug-in offers (never as default), or takes it out without
        deleting it. Message thread. */
    void addFormat (juce::AudioFormat* format);
    void removeFormat (juce::AudioFormat* format);

    /** A shared reader at once (another reference to a table entry), or null: then, with a
        callback, the reader comes later through it and handle identifies the request; without
        one the reader is opened on the pool while the caller waits. startMs below 0 means the
        whole file. silentOut and subsectionOut tell how the segment will be read. */
    juce::AudioFormatReader* createReaderAsync (const juce::String& location, int& status, bool isVideo,
                                                bool& silentOut, bool& subsectionOut, double startMs, double lengthMs,
                                                bool restrictToSegment, ReaderCallback callback, void* userData,
                                                std::int64_t& handle);

    /** Cancels a pending request: its callback is never called and a reader it had made is given
        back. Does not wait for a job that is handing its result to the message thread.
        Message thread. */
    void cancelReaderRequest (std::int64_t handle);

    /** The extended reader a media source is built on: the reader passed in is wrapped (decoded
        into memory when the budget allows, streamed otherwise, silent when asked) and the
        caller's pointer cleared; a new in-memory reader is filed in the table under the location,
        or its segment key when startMs >= 0. Null with a status on failure (the reader is then
        deleted, except when no format of the list knows it: then it stays with the caller). */
    ExtendedAudioFormatReader* createExtendedReader (const juce::String& keyLocation, juce::AudioFormatReader*& reader,
                                                     int& status, bool silent, double startMs, double lengthMs);

    /** The media source a deck or slot plays, built over the extended reader that
        createExtendedReader makes of the reader passed in (which is taken over the same way),
        told its segment. Null with a status on failure. Message thread. */
    MediaSource* createMediaSource (const juce::String& keyLocation, juce::AudioFormatReader*& reader, int& status,
                                    bool silent, bool subsection, double startMs, double lengthMs);

    /** Gives back a reader obtained from this manager. */
    void releaseReader (juce::AudioFormatReader* reader);

    /** Synchronous opening for the analysis (any thread); a table hit gains a reference. */
    juce::AudioFormatReader* openFileReader (const juce::File& file, bool isVideo);
    /** Takes the stream (deleted when nothing opens it). */
    juce::AudioFormatReader* openStreamReader (const juce::String& location, juce::InputStream* stream, bool isVideo);
    /** Synchronous opening for the previewer: a streamed extended reader or null. */
    ExtendedAudioFormatReader* openStreamedFileReader (const juce::File& file, bool isVideo);
    /** The previewer's remote tracks: like createReaderAsync, streamed and restricted to the
        segment of a virtual-track file. Without callback the reader is returned at once. */
    ExtendedAudioFormatReader* createPreviewReaderAsync (const juce::String& location, bool isVideo,
                                                         ReaderCallback callback, void* userData, std::int64_t& handle);

    /** Hot sampling: a region of a deck's extended reader copied into memory at sampleRate (0:
        the reader's rate, at most 44100 Hz), shifted by keyShift semitones, filed in the table
        under a "SampleMemory_" key. Null, after the warning "Hot sampling error" / "Not enough
        available memory.", when the copy does not fit the free budget or the available memory;
        null without a warning for an invalid region. Message thread. */
    ExtendedSampleMemoryReadWriter* createSampleMemory (juce::AudioFormatReader* reader, std::int64_t startSample,
                                                        std::int64_t numSamples, double sampleRate, double keyShift);

    /** Shows a warning (title, message) to the user; the program hands in its dialog. Without
        one, warnings go to the log. */
    using WarningShower = std::function<void (const juce::String& title, const juce::String& message)>;
    static void setWarningShower (WarningShower shower);

    /** Another reference to a reader of this manager (a table reader or a streamed one); false
        for a reader it does not count. */
    bool retainReader (ExtendedAudioFormatReader* reader);

    /** Files a table reader under a new key (a saved hot sample under its file's path). */
    void renameSharedReader (juce::AudioFormatReader* reader, const juce::String& key);

    /** Follows "Audio Cache Limit" of this store from now on (reads it once at once). */
    void followSettings (settings::SettingsManager& manager);
    /** Stops listening to the store given to followSettings (before that store goes). */
    void stopFollowingSettings();
    /** "User Samples Directory" of the store followed, else its default. Message thread. */
    juce::File getUserSamplesDirectory() const;
    void settingChanged (settings::SettingsManager* manager, int key) override;

    //==============================================================================
    /** The table key of a segment: location?start=<ms>&lengthInMs=<ms>. */
    static juce::String makeSegmentKey (const juce::String& location, double startMs, double lengthMs);
    static bool isRemoteLocation (const juce::String& location);

    /** Bytes held by whole-track copies in memory, process-wide. Any thread. */
    static void addCachedBytes (std::int64_t delta) noexcept;
    static std::int64_t getCachedBytes() noexcept;

    /** The address space times cachePercent (or 60) per cent. */
    std::uint64_t getMemoryBudget (bool useCachePercent) const;
    /** Whether a track of that length fits the budget and the available memory. */
    bool canLoadInMemory (std::int64_t lengthInSamples, int channels, bool remote) const;
    bool canStream (const juce::AudioFormat* format) const;
    int getCachePercent() const noexcept { return cachePercent.load(); }

    /** Puts other memory figures in place (tests). */
    void setMemoryStatus (std::unique_ptr<MemoryStatus> status);

    /** The format list in its order (a copy: plug-ins may change it meanwhile). */
    std::vector<juce::AudioFormat*> getFormatList() const;
    juce::AudioFormat* getVideoFormat() const noexcept { return videoFormat; }
    juce::AudioFormat* getImageFormat() const noexcept;

    //==============================================================================
    // Used by the reader jobs (pool thread).
    ExtendedAudioFormatReader* findShared (const juce::String& key);
    juce::AudioFormatReader* readerForFile (const juce::File& file);

    /** The most channels a usable reader has. */
    static constexpr int maximumChannels = core::mostPlayableChannels;
    /** How many of the `claimed` samples of a FLAC stream decode: all of them, or as far as a
        cut-off file's frames reach (found by seeking). The stream's position is left anywhere. */
    static juce::int64 findFlacDecodableLength (juce::InputStream& stream, juce::int64 claimed);
    juce::AudioFormatReader* readerForStream (std::unique_ptr<juce::InputStream> stream);
    juce::AudioFormatReader* openWithFormat (juce::AudioFormat& format, const juce::File& file);
    /** False for a WAV or AIFF file that the format's reader must not see: a chunk other than
        its sound that claims more than the file holds, frames no player could step through, or
        (AIFF) lists that claim more than their chunks hold. The stream's position is kept. */
    static bool mayOpen (juce::AudioFormat& format, juce::InputStream& stream);
    juce::AudioFormatReader* openRemoteStream (juce::InputStream* stream, bool deleteStreamIfOpeningFails);
    /** Readers whose figures no player could use (a damaged header) count as unopened. */
    static bool isUsable (const juce::AudioFormatReader& reader);
    void jobEnded (std::int64_t handle);
    /** Gives back a reader that nobody received: table readers through releaseReader. */
    void disposeReader (juce::AudioFormatReader* reader);

private:
    MediaFormatManager();

    std::int64_t startJob (class AsyncCreateReader* job, bool synchronous);
    juce::AudioFormat* findFormatNamed (const juce::String& name);
    void fileInTable (const juce::String& key, ExtendedAudioFormatReader* reader);

    mutable std::mutex formatsLock;
    std::vector<juce::AudioFormat*> formatList;
    std::vector<std::unique_ptr<juce::AudioFormat>> basicFormats;
    std::unique_ptr<juce::AudioFormat> ownedVideoFormat, ownedImageFormat, ownedCodecKitFormat, ownedMp3Format;
    juce::AudioFormat* videoFormat = nullptr;
    std::function<juce::AudioFormatReader* (juce::AudioFormat&, juce::InputStream*, bool)> remoteOpener;

    std::mutex tableLock;
    std::map<juce::String, ExtendedAudioFormatReader*> table;

    std::unique_ptr<ReaderPool> readerPool;
    std::mutex jobsLock;
    std::map<std::int64_t, std::pair<class AsyncCreateReader*, std::shared_ptr<ReaderJobState>>> jobs;

    std::atomic<int> cachePercent { 60 };
    std::shared_ptr<MemoryStatus> memoryStatus;
    mutable std::mutex memoryStatusLock;
    settings::SettingsManager* followedSettings = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MediaFormatManager)
};

} // namespace velqa
