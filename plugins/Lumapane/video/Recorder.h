#pragma once

#include "CoreInterfaces.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

extern "C"
{
struct AVFormatContext;
struct AVPacket;
struct AVStream;
}

namespace Ogre
{
class PixelBox;
class Texture;
}

namespace transcode
{
class VideoEncoderBxVideo;
}

namespace video
{

class BlockCache;
class Recorder;

/** Turns captured frames into a video file. `mode` 1: frames are queued and encoded on the
    recorder's thread; any other value encodes each frame at once on the capturing thread. One
    recording per encoder. */
class RecorderEncoder
{
public:
    virtual ~RecorderEncoder() = default;
    virtual bool open (const juce::String& path, int width, int height) = 0;
    /** Drains what the codec still holds and closes the file; false when nothing was open or
        a write failed. */
    virtual bool finish() = 0;
    /** The time of a frame taken now, in the video stream's time base. */
    virtual std::int64_t currentTime() = 0;
    /** BGRA pixels of the box. */
    virtual bool encodeFrame (const Ogre::PixelBox& box, std::int64_t timestamp, int index) = 0;

    int mode = 1;
};

/** The WebM encoder: the container's default video codec (VP9 with FFmpeg 5.1) in realtime
    mode, with the speed options and the bit rate of the recording's size. Recorder thread. */
class RecorderEncoderBxVideo : public RecorderEncoder
{
public:
    RecorderEncoderBxVideo();
    ~RecorderEncoderBxVideo() override;

    bool open (const juce::String& path, int width, int height) override;
    bool finish() override;
    std::int64_t currentTime() override;
    bool encodeFrame (const Ogre::PixelBox& box, std::int64_t timestamp, int index) override;

    /** The private codec options a recording of this size gets: "cpu-used" 8, "row-mt" 1,
        "threads" min (8, cores) and a target bit rate "b" that grows with the picture. */
    static juce::StringPairArray codecOptionsFor (int width, int height);

private:
    std::unique_ptr<transcode::VideoEncoderBxVideo> encoder;
    std::int64_t startTime = 0;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (RecorderEncoderBxVideo)
};

/** Puts a recording's video file and the host's audio file into one file. */
class RecordMuxer
{
public:
    virtual ~RecordMuxer() = default;
    virtual void mux (const juce::String& audioPath, const juce::String& videoPath) = 0;

    /** Whether the last mux succeeded. */
    bool ok = false;
};

/** Copies the packets of both files, interleaved by time, into "<video name>_mux.<ext>" beside
    the video file, then replaces the video file with it and deletes the audio file unless the
    recorder keeps it. Every write is checked: on any failure both inputs stay as they were
    and the partial output is deleted. Reports progress to the recorder's listeners. */
class RecordMuxerBxVideo : public RecordMuxer
{
public:
    explicit RecordMuxerBxVideo (Recorder& owner);
    ~RecordMuxerBxVideo() override;

    void mux (const juce::String& audioPath, const juce::String& videoPath) override;

    static juce::File outputFileFor (const juce::File& video);

private:
    bool openInputs (const juce::StringArray& paths, const juce::String& outputPath, const juce::String& formatName);
    bool interleave();
    bool close();
    void announceProgress (double progress);

    Recorder& recorder;
    std::vector<AVFormatContext*> inputs;
    AVFormatContext* output = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    int videoInput = -1, audioInput = -1;
    AVPacket* packet = nullptr;
    double lastVideoTime = 0.0, lastAudioTime = 0.0;
    int audioDuration = 0;
    double lastProgress = -1.0;
    bool fileOpen = false;
    bool headerWritten = false;

    JUCE_DECLARE_NON_COPYABLE (RecordMuxerBxVideo)
};

/** The recorder of the master output. The render thread starts it, offers it the recording
    texture once a frame (`shouldCaptureFrame`, `captureFrame`) and stops it; its thread
    "VideoRecorder" encodes the queued frames, finishes the file and muxes it with the host's
    audio recording. Frames live in blocks of a fixed pool in the mapped file
    "brelvox_recordercache.mem": when the encoder falls behind, frames are dropped and counted,
    never waited for.

    One recording per recorder: the render tree makes a new one for each. Not copyable. */
class Recorder : private juce::Thread
{
public:
    /** Quality 0 to 4 (426 x 240 to 1920 x 1080); the encoder is a RecorderEncoderBxVideo
        unless one is given. */
    explicit Recorder (int quality, std::unique_ptr<RecorderEncoder> encoder = {});
    /** Stops the recording and waits for the thread to end, however long its mux takes. */
    ~Recorder() override;

    static constexpr std::int64_t poolBytes = 104857600;
    static constexpr int frameInterval = 40;
    static constexpr const char* poolFileName = "brelvox_recordercache.mem";

    /** The recording size of a quality; 0 x 0 for any value outside 0 to 4. */
    static juce::Point<int> sizeOfQuality (int quality)
    {
        static const juce::Point<int> sizes[] = { { 426, 240 }, { 640, 360 }, { 854, 480 }, { 1280, 720 }, { 1920, 1080 } };
        return juce::isPositiveAndBelow (quality, 5) ? sizes[quality] : juce::Point<int>();
    }

    /** A requested size fitted into the quality's size, keeping its aspect ratio. */
    static juce::Point<int> fitAspect (int quality, int width, int height);

    /** Where a recording's frame pool goes: the disk's temporary folder (never the runtime
        folder, which is memory on a desktop). Each recording makes a private folder of its own
        there (mode 0700, a name nobody can guess) and removes it with the pool. */
    static juce::File poolParentFolder();
    static juce::String recordingFileExtension() { return "webm"; }
    static juce::String recordingAudioFormat() { return "OGG"; }

    /** Opens the encoder on the video file; false leaves the recorder idle (no video path, no
        pool). Render thread. */
    bool start (const juce::String& videoPath, const juce::String& audioPath, const juce::String& infoText, int width, int height);
    /** Nothing when idle or already stopping. With the thread running, it finishes and muxes
        there; otherwise here. */
    void stop();

    bool isRecording() const;
    bool isStopRequested() const noexcept { return stopRequested; }

    /** A frame is due: recording, not stopping, and the render thread has reached the next 40 ms
        slot counted from the recording's first frame. Changes nothing. Render thread. */
    bool shouldCaptureFrame() const;
    /** A due frame's first half: takes its slot, a pool block and the time, counts and tells
        the frames missed, and leaves the frame pending. False when no frame is due, one is
        pending already, or no block is free. Render thread. */
    bool beginFrame();
    /** The pending frame's second half: copies the texture's first surface into its block and
        queues it; false when none is pending. The render thread calls it before it draws the
        texture again (a frame later): reading pixels the software rasterizer is still drawing
        would wait for it, 4 to 10 ms a frame on a busy machine. Render thread. */
    bool finishFrame (Ogre::Texture& texture);
    /** The same with the copy given: it fills the box (width x height, A8R8G8B8) and answers
        whether it could. */
    bool finishFrame (const std::function<bool (const Ogre::PixelBox&)>& copy);
    /** Both halves at once. */
    bool captureFrameWith (const std::function<bool (const Ogre::PixelBox&)>& copy);
    bool hasPendingFrame() const noexcept { return pending.box != nullptr; }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    int getFrameBytes() const noexcept { return frameBytes; }
    int getQuality() const noexcept { return quality; }
    void setKeepAudio (bool keep) noexcept { keepAudio = keep; }
    bool getKeepAudio() const noexcept { return keepAudio; }
    juce::String getVideoPath() const;
    const juce::String& getAudioPath() const noexcept { return audioPath; }
    const juce::String& getInfoText() const noexcept { return infoText; }
    std::int64_t getLastFrameTime() const noexcept { return lastFrameTime; }
    int getFramesAccepted() const noexcept { return framesAccepted; }
    int getMissedFrames() const noexcept { return missedFrames; }
    /** The pool's block count while recording, else 0. */
    int getPoolBlockCount() const;
    int getPoolFreeCount() const;
    bool hasPool() const;
    /** The file the pool is mapped from while recording ("brelvox_recordercache.mem" in the
        recording's own folder); no file otherwise. */
    juce::File getPoolFileInUse() const;

    void addListener (RecorderListener* listener);
    void removeListener (RecorderListener* listener);
    int getListenerCount() const;

    /** The clock of the frame slots, in milliseconds (a monotonic counter by default). */
    void setClock (std::function<std::int64_t()> clock) { now = std::move (clock); }
    /** The muxer of the recording (a RecordMuxerBxVideo by default). */
    void setMuxerFactory (std::function<std::unique_ptr<RecordMuxer> (Recorder&)> factory) { makeMuxer = std::move (factory); }

    /** The recorder's notifications, to every listener in order. */
    void notifyMuxingProgress (double fraction);

private:
    friend class RecordMuxerBxVideo;

    struct FrameEntry
    {
        Ogre::PixelBox* box = nullptr;
        std::int64_t timestamp = 0;
        int index = 0;
        bool owned = true;
    };

    void run() override;
    void drain();
    void finishRecording();
    void releaseFrame (FrameEntry& entry);
    /** Under poolLock. */
    void releasePool();
    template <typename Call> void notify (Call&& call);

    const int quality;
    std::unique_ptr<RecorderEncoder> encoder;
    std::function<std::int64_t()> now;
    std::function<std::unique_ptr<RecordMuxer> (Recorder&)> makeMuxer;

    std::atomic<bool> stopRequested { false };
    std::atomic<bool> finished { false };
    mutable std::mutex pathLock;
    juce::String videoPath;
    juce::String audioPath, infoText;
    std::int64_t lastFrameTime;
    int framesAccepted = 0;
    /** Frames the render thread offered, and the time of the first: the recording's slots. */
    int framesOffered = 0;
    std::int64_t firstSlotTime = 0;
    /** Where the slot after the last frame's begins. */
    std::int64_t nextSlotTime = 0;
    int width = -1, height = -1, frameBytes = -1;
    int missedFrames = 0;
    /** The frame begun and not yet read (render thread). */
    FrameEntry pending;
    std::atomic<bool> keepAudio { false };

    // The pool: blocks are taken on the render thread and given back on the recorder's.
    mutable std::mutex poolLock;
    std::unique_ptr<BlockCache> cache;
    juce::File poolFolder;

    // The double buffer: the render thread appends to `producer`, the recorder thread swaps
    // the two under the lock and empties what it took outside it.
    std::mutex queueLock;
    std::vector<FrameEntry> queues[2];
    std::vector<FrameEntry>* producer = &queues[0];
    std::vector<FrameEntry>* consumer = &queues[1];

    mutable std::mutex listenerLock;
    std::vector<RecorderListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Recorder)
};

} // namespace video
