#pragma once

#include "video/SourceVideoServer.h"

#include <atomic>
#include <cstdint>
#include <memory>

extern "C"
{
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

namespace media
{
class InputStreamDataReader;
}

namespace video
{

/** The file server over FFmpeg. Every file is opened through the program's one open function
    for outside media (demuxer and protocol whitelists, a bounded probe, no nested opens), so a
    file that is really a playlist or a concatenation script opens nothing else. Pictures are
    converted with swscale straight into frame slots, at most 1200 lines high and refused beyond
    8192 pixels wide or 8192 x 4320 in all.

    Lock order: the decode lock, then a frame list's lock or the cache's `lockAll`, then the
    codec wrapper's locks. Any thread; not copyable. */
class SourceVideoServerBxVideo : public SourceVideoServer,
                                 private juce::Thread
{
public:
    static constexpr int maxWidth = 8192;
    static constexpr std::int64_t maxPixels = 8192LL * 4320LL;

    /** outputFormat: the FFmpeg pixel format of the converted frames (BGRA for the drivers). */
    SourceVideoServerBxVideo (int outputFormat, int flag);
    ~SourceVideoServerBxVideo() override;

    juce::String getTypeName() const override { return "SourceVideoServerBxVideo"; }
    bool open (const juce::String& path, int flag) override;
    bool openAsync (const juce::String& path, int flag) override;
    /** Opens bytes from a stream (the fuzz target's way in); the name stands for the path. */
    bool openStream (std::unique_ptr<juce::InputStream> stream, const juce::String& name);
    bool close() override;
    juce::String getPath() const override { return path; }
    double getDuration() const override { return duration; }
    double getFrameRate() const override { return frameRate; }
    int getFrameBytes() const override { return frameBytes; }
    double getAspectRatio() const override { return aspectRatio; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    int getPixelFormat() const override { return pixelFormat; }
    double getSeekPreRoll() const override;
    /** 1000 for MPEG-1, MPEG-2 and Flash VP6 video; -1 without decoder. */
    double getSeekPreRollStrict() const;
    double getStartOffset() const override { return startOffset; }
    double getFirstFrameTime() const noexcept { return firstFrameTime; }
    bool hasError() const noexcept { return errorFlag; }

    double decodeFrames (SourceVideoClientImageCache* cache, int extra, int count, bool keyFramesOnly, int list) override;
    int seek (double ms, int flags) override;
    bool seekAndDecodeTo (double ms, int flags, juce::Thread* cancel) override;
    /** Clears the list and decodes the frames of [from, to] into it, starting earlier up to
        five times when the first frame comes too late. */
    bool decodeRange (SourceVideoClientImageCache* cache, int list, double from, double to, int depth, juce::Thread* cancel);
    void requestSeek (double ms, int flags) override;
    void start() override;
    double getSeekTarget() const override { return seekTarget; }
    void setPreparedTime (double ms) override { preparedTime = ms; }
    double getPreparedTime() const override { return preparedTime; }
    double getPosition() const override;
    void stopServerThread() override;
    bool isServerThreadRunning() const override { return isThreadRunning(); }

    /** Frame time in ms of a timestamp in stream ticks, in the file's own time base. */
    double ticksToMs (std::int64_t ticks) const noexcept;
    std::int64_t msToTicks (double ms) const noexcept;

    /** The decode lock, for tests that show who takes it. */
    juce::CriticalSection& getDecodeLock() noexcept { return decodeLock; }

private:
    struct Input;
    class SourceVideoServerOpener;

    void run() override;
    void reset();
    bool openInput (std::unique_ptr<Input> input, const juce::String& name);
    bool openLocked (std::unique_ptr<Input> input, const juce::String& name);
    void readStreamProperties();
    bool storeFrame (SourceVideoClientImageCache* cache, int& counter, int count, int extra, int list);
    /** NaN when the picture carries no time. */
    double pictureTime() const noexcept;
    void discardOtherStreams();
    void freeCodecObjects();
    void freeKept();

    std::atomic<bool> errorFlag { false };
    std::atomic<double> duration { 0.0 };
    std::atomic<double> startOffset { 0.0 };
    std::atomic<double> firstFrameTime { -2.0 };
    std::atomic<int> width { 0 }, height { 0 };
    std::atomic<double> aspectRatio { 1.0 };
    std::atomic<int> pixelFormat { -1 };
    std::atomic<double> frameRate { 25.0 };
    std::unique_ptr<SourceVideoServerOpener> openJob;
    std::atomic<double> seekTarget { -1.0 };
    std::atomic<double> requestedTime { -1.0 };
    std::atomic<int> requestedFlags { 0 };
    bool pendingStart = false;
    juce::CriticalSection stateLock, decodeLock;
    juce::String path;
    const int outputFormat;

    std::unique_ptr<Input> input;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* picture = nullptr;
    std::atomic<int> frameBytes { 0 };
    SwsContext* scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0, scalerFormat = -1;

    std::unique_ptr<Input> keptInput;
    AVCodecContext* keptDecoder = nullptr;
    AVFrame* keptFrame = nullptr;
    AVFrame* keptPicture = nullptr;
    SwsContext* keptScaler = nullptr;

    int videoStream = -1, audioStream = -1;
    std::atomic<double> lastFrameTime { -1.0 };
    int sourceWidth = -1, sourceHeight = -1;
    std::atomic<double> preparedTime { -1.0 };

    // Time base of the video stream and the audio lead in its ticks.
    int timeBaseNum = 0, timeBaseDen = 1;
    std::int64_t audioLeadTicks = 0;
    bool draining = false;
    int pictureCount = 0;

    JUCE_DECLARE_NON_COPYABLE (SourceVideoServerBxVideo)
};

} // namespace video
