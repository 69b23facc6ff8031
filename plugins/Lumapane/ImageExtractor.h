#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

extern "C"
{
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
}

namespace media
{
class OutsideMediaFile;
}

namespace lumapanecore
{

/** One still picture of a video file: the first picture at or after a position, in RGB, at
    most 1080 lines high. Built for one request and destroyed after it. The file is opened as
    outside media (admitted demuxers only, no nested opens), since artwork jobs walk whole
    collections. Every failure gives a null image and shows nothing.

    Runs on the caller's thread (an artwork or analysis job); the codec calls go through the
    plug-in's codec wrapper, which takes the locks the library needs. Not copyable. */
class ImageExtractor
{
public:
    /** Makes the delivered image (RGB, the given size, cleared). */
    using ImageFactory = std::function<juce::Image (int width, int height)>;

    /** Pictures wider or higher than this are refused: their buffers would be unreasonably large. */
    static constexpr int maximumDimension = 16384;
    static constexpr int maximumOutputHeight = 1080;
    /** A file this short, or one that states no duration, gives its first picture. */
    static constexpr double shortestSeekableMs = 40.0;

    /** Without a factory the image is a software image of this process. */
    explicit ImageExtractor (ImageFactory factory = nullptr);
    virtual ~ImageExtractor();

    /** The picture at positionMs (milliseconds from the first picture); a negative position
        means 10 % of the duration. Null on any failure, including a position past the end. */
    juce::Image extract (const juce::String& path, double positionMs);

    /** The duration read at the last open, in milliseconds. */
    double getDurationMs() const noexcept { return durationMs; }

private:
    bool open (const juce::String& path);
    void decodePictureAt (double positionMs);
    bool seekAndDecode (double positionMs);
    /** Reads until a video packet completes a picture; its time in milliseconds, or a negative
        value when reading ended or decoding failed first. */
    double readPicture();
    bool convertToImage();
    void close();

    ImageFactory factory;
    std::unique_ptr<media::OutsideMediaFile> container;
    int videoStream = -1, audioStream = -1;
    AVCodecContext* codecContext = nullptr;
    AVFrame* sourceFrame = nullptr;
    AVFrame* rgbFrame = nullptr;
    std::uint8_t* rgbBuffer = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    bool decodeError = false;
    double durationMs = 0.0;
    double firstFrameOffsetMs = 0.0;
    int sourceWidth = 0, sourceHeight = 0;
    int outputWidth = 0, outputHeight = 0;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE (ImageExtractor)
};

} // namespace lumapanecore
