#include "Recorder.h"

#include "BlockCache.h"

#include "core/PrivateFolder.h"
#include "media/AvWrapper.h"
#include "trace/Traces.h"
#include "transcode/VideoEncoderBxVideo.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgrePixelFormat.h>
#include <OgreTexture.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace video
{

namespace
{
void report (const juce::String& message)
{
    std::fputs (message.toRawUTF8(), stderr);
    trace::trace (trace::here(), message.trimEnd());
}

std::int64_t monotonicMilliseconds()
{
    return (std::int64_t) juce::Time::getMillisecondCounterHiRes();
}
} // namespace

//==============================================================================
RecorderEncoderBxVideo::RecorderEncoderBxVideo() = default;
RecorderEncoderBxVideo::~RecorderEncoderBxVideo() = default;

juce::StringPairArray RecorderEncoderBxVideo::codecOptionsFor (int width, int height)
{
    juce::StringPairArray options;
    // Realtime alone encodes a few frames a second with VP9: the speed options make it keep up.
    options.set ("cpu-used", "8");
    options.set ("row-mt", "1");
    options.set ("threads", juce::String (juce::jmin (8, juce::SystemStats::getNumCpus())));
    // About 0.12 bits a pixel at 25 frames a second: the library's default starves 1080p.
    options.set ("b", juce::String (juce::jmax<std::int64_t> (300000, (std::int64_t) width * height * 3)));
    return options;
}

bool RecorderEncoderBxVideo::open (const juce::String& path, int width, int height)
{
    if (opened)
        return false;

    encoder = std::make_unique<transcode::VideoEncoderBxVideo>();

    if (! encoder->open (path, width, height, codecOptionsFor (width, height)))
    {
        encoder.reset();
        return false;
    }

    startTime = monotonicMilliseconds();
    opened = true;
    return true;
}

std::int64_t RecorderEncoderBxVideo::currentTime()
{
    // The codec counts in milliseconds, and so does the WebM stream.
    return monotonicMilliseconds() - startTime;
}

bool RecorderEncoderBxVideo::encodeFrame (const Ogre::PixelBox& box, std::int64_t timestamp, int index)
{
    if (! opened || box.data == nullptr)
        return false;

    return encoder->encodeFrame (box.data, (int) box.getWidth(), (int) box.getHeight(), timestamp, index);
}

bool RecorderEncoderBxVideo::finish()
{
    if (! opened)
        return false;

    opened = false;
    const auto closed = encoder->close();
    encoder.reset();
    return closed;
}

//==============================================================================
Recorder::Recorder (int qualityToUse, std::unique_ptr<RecorderEncoder> encoderToUse)
    : juce::Thread ("VideoRecorder"),
      quality (qualityToUse),
      encoder (encoderToUse != nullptr ? std::move (encoderToUse) : std::make_unique<RecorderEncoderBxVideo>()),
      now (monotonicMilliseconds),
      makeMuxer ([] (Recorder& owner) { return std::make_unique<RecordMuxerBxVideo> (owner); }),
      lastFrameTime (std::numeric_limits<std::int64_t>::min() / 2)
{
    queues[0].reserve (BlockCache::maxBlockCount);
    queues[1].reserve (BlockCache::maxBlockCount);
}

Recorder::~Recorder()
{
    stop();

    // A long mux may take minutes: the thread is waited for, never killed.
    if (! waitForThreadToExit (60000))
    {
        report ("VideoRecorder: still finishing after 60 s, waiting\n");

        while (! waitForThreadToExit (1000))
        {
        }
    }

    for (auto& queue : queues)
        for (auto& entry : queue)
            releaseFrame (entry);

    const std::lock_guard<std::mutex> guard (poolLock);
    releasePool();
}

juce::Point<int> Recorder::fitAspect (int qualityToFit, int requestedWidth, int requestedHeight)
{
    const auto limit = sizeOfQuality (qualityToFit);

    if (requestedWidth <= 0 || requestedHeight <= 0 || limit.x <= 0)
        return {};

    const auto ratio = (double) requestedWidth / (double) requestedHeight;

    if ((double) limit.x / (double) limit.y > ratio)
    {
        const auto h = juce::jmin (limit.y, requestedHeight);
        return { (int) (ratio * h), h };
    }

    const auto w = juce::jmin (limit.x, requestedWidth);
    return { w, (int) (w / ratio) };
}

juce::File Recorder::poolParentFolder()
{
    // TMPDIR when the user names one; else /var/tmp, which is on the disk where /tmp may be
    // memory too.
    if (const char* named = std::getenv ("TMPDIR"); named != nullptr && *named == '/')
        return juce::File (juce::CharPointer_UTF8 (named));

    if (const juce::File disk ("/var/tmp"); disk.isDirectory() && disk.hasWriteAccess())
        return disk;

    return juce::File ("/tmp");
}

void Recorder::releasePool()
{
    cache.reset();

    if (poolFolder != juce::File())
    {
        poolFolder.getChildFile (poolFileName).deleteFile();
        poolFolder.deleteFile();
    }

    poolFolder = juce::File();
}

bool Recorder::isRecording() const
{
    const std::lock_guard<std::mutex> guard (pathLock);
    return videoPath.isNotEmpty();
}

juce::String Recorder::getVideoPath() const
{
    const std::lock_guard<std::mutex> guard (pathLock);
    return videoPath;
}

bool Recorder::hasPool() const
{
    const std::lock_guard<std::mutex> guard (poolLock);
    return cache != nullptr;
}

juce::File Recorder::getPoolFileInUse() const
{
    const std::lock_guard<std::mutex> guard (poolLock);
    return cache != nullptr ? cache->getFile() : juce::File();
}

int Recorder::getPoolBlockCount() const
{
    const std::lock_guard<std::mutex> guard (poolLock);
    return cache != nullptr ? cache->getBlockCount() : 0;
}

int Recorder::getPoolFreeCount() const
{
    const std::lock_guard<std::mutex> guard (poolLock);
    return cache != nullptr ? cache->freeCount() : 0;
}

bool Recorder::start (const juce::String& videoFile, const juce::String& audioFile, const juce::String& info, int requestedWidth,
                      int requestedHeight)
{
    // One recording per recorder.
    if (isRecording() || stopRequested || finished || videoFile.isEmpty())
        return false;

    const auto size = fitAspect (quality, requestedWidth, requestedHeight);

    if (size.x <= 0 || size.y <= 0)
        return false;

    width = size.x;
    height = size.y;
    frameBytes = width * height * 4;
    audioPath = audioFile;
    infoText = info;

    {
        const std::lock_guard<std::mutex> guard (poolLock);
        // mkdtemp makes the folder with mode 0700 under a fresh name, so the pool's file in it
        // is nobody else's to read or plant, and a second recording (another instance, a test)
        // never shares a free list with this one.
        auto pattern = poolParentFolder().getChildFile ("zindo-recorder-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
        {
            report ("Could not make the frame pool's folder\n");
            return false;
        }

        poolFolder = juce::File (juce::String (pattern));
        cache = std::make_unique<BlockCache> (poolBytes, frameBytes, BlockCache::mappedFile,
                                              poolFolder.getChildFile (poolFileName).getFullPathName());

        if (! cache->isValid() || cache->getBlockCount() == 0)
        {
            releasePool();
            report ("Could not map the frame pool\n");
            return false;
        }
    }

    if (! encoder->open (videoFile, width, height))
    {
        const std::lock_guard<std::mutex> guard (poolLock);
        releasePool();
        return false;
    }

    missedFrames = 0;
    framesOffered = 0;

    {
        const std::lock_guard<std::mutex> guard (pathLock);
        videoPath = videoFile;
    }

    if (encoder->mode == 1)
        startThread();

    const VideoRecordDetails details { videoFile, {} };
    notify ([&details] (RecorderListener& l) { l.recordingStarted (details); });
    return true;
}

bool Recorder::shouldCaptureFrame() const
{
    // A frame is due once the render thread reaches the next 40 ms slot, counted from the
    // recording's first frame, not 40 ms after the last frame taken: a render thread 30 ms a
    // frame would otherwise give every second frame, about 16 a second.
    return isRecording() && ! stopRequested && (framesOffered == 0 || now() >= nextSlotTime);
}

bool Recorder::captureFrameWith (const std::function<bool (const Ogre::PixelBox&)>& copy)
{
    return beginFrame() && finishFrame (copy);
}

bool Recorder::beginFrame()
{
    if (pending.box != nullptr || ! shouldCaptureFrame())
        return false;

    const auto time = now();
    // Slots the render thread did not reach (its frames took longer than one slot) are frames
    // the recording lacks as much as those a full pool drops: they are counted and told alike,
    // as the slots since the first one less the frames taken. A render thread 60 ms a frame
    // misses one slot in three, though no two of its frames stand two slots apart.
    if (framesOffered++ == 0)
        firstSlotTime = time;

    const auto slots = juce::jmin<std::int64_t> ((time - firstSlotTime) / frameInterval + 1, 1 << 30);
    lastFrameTime = time;
    nextSlotTime = firstSlotTime + slots * frameInterval;
    void* block = nullptr;

    {
        const std::lock_guard<std::mutex> guard (poolLock);

        if (cache == nullptr)
            return false;

        if (encoder->mode != 1 || cache->freeCount() > 0)
            block = cache->allocate (frameBytes);
    }

    if (const auto missed = (int) (slots - framesAccepted - (block != nullptr ? 1 : 0)); missed > missedFrames)
    {
        missedFrames = missed;
        notify ([missed] (RecorderListener& l) { l.framesMissed (missed); });
    }

    if (block == nullptr)
        return false;

    ++framesAccepted;
    // The frame's time is the time it was drawn, whenever its pixels are read.
    pending = { new Ogre::PixelBox ((Ogre::uint32) width, (Ogre::uint32) height, 1, Ogre::PF_A8R8G8B8, block),
                encoder->currentTime(), framesAccepted, true };
    return true;
}

bool Recorder::finishFrame (Ogre::Texture& texture)
{
    return finishFrame ([&texture] (const Ogre::PixelBox& box)
                        {
                            try
                            {
                                // The engine scales when the texture's size differs.
                                texture.getBuffer (0, 0)->blitToMemory (box);
                                return true;
                            }
                            catch (const Ogre::Exception&)
                            {
                                return false;
                            }
                        });
}

bool Recorder::finishFrame (const std::function<bool (const Ogre::PixelBox&)>& copy)
{
    if (pending.box == nullptr)
        return false;

    auto entry = std::exchange (pending, FrameEntry {});

    if (! copy (*entry.box))
    {
        releaseFrame (entry);
        return false;
    }

    if (encoder->mode == 1)
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        producer->push_back (entry);
        return true;
    }

    const auto encoded = encoder->encodeFrame (*entry.box, entry.timestamp, entry.index);
    releaseFrame (entry);
    return encoded;
}

void Recorder::releaseFrame (FrameEntry& entry)
{
    if (! entry.owned || entry.box == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> guard (poolLock);

        if (cache != nullptr)
            cache->release (entry.box->data);
    }

    delete entry.box;
    entry.box = nullptr;
}

void Recorder::run()
{
    while (! threadShouldExit())
    {
        drain();
        sleep (1);
    }

    drain();
    finishRecording();
}

void Recorder::drain()
{
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        std::swap (producer, consumer);
    }

    for (auto& entry : *consumer)
    {
        encoder->encodeFrame (*entry.box, entry.timestamp, entry.index);
        releaseFrame (entry);
    }

    consumer->clear();
}

void Recorder::stop()
{
    if (! isRecording() || stopRequested.exchange (true))
        return;

    // A frame begun and never read goes back to the pool before the pool goes.
    releaseFrame (pending);

    if (encoder->mode == 1 && isThreadRunning())
        signalThreadShouldExit();
    else
        finishRecording();
}

void Recorder::finishRecording()
{
    notify ([] (RecorderListener& l) { l.recordingStopped(); });

    if (encoder->finish())
    {
        const auto video = getVideoPath();
        notify ([] (RecorderListener& l) { l.muxingStarted(); });

        bool muxed = false;

        if (auto muxer = makeMuxer (*this))
        {
            muxer->mux (audioPath, video);
            muxed = muxer->ok;
        }

        notify ([] (RecorderListener& l) { l.muxingFinished(); });

        if (muxed)
        {
            const auto files = infoText + ";" + (keepAudio ? audioPath + ";" : juce::String()) + video;
            notify ([&files] (RecorderListener& l) { l.recordingFilesReady (files); });
        }
    }

    {
        const std::lock_guard<std::mutex> guard (poolLock);
        releasePool();
    }

    {
        const std::lock_guard<std::mutex> guard (pathLock);
        videoPath = {};
    }

    finished = true;
    const std::lock_guard<std::mutex> guard (listenerLock);
    listeners.clear();
}

void Recorder::addListener (RecorderListener* listener)
{
    const std::lock_guard<std::mutex> guard (listenerLock);

    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Recorder::removeListener (RecorderListener* listener)
{
    const std::lock_guard<std::mutex> guard (listenerLock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

int Recorder::getListenerCount() const
{
    const std::lock_guard<std::mutex> guard (listenerLock);
    return (int) listeners.size();
}

template <typename Call>
void Recorder::notify (Call&& call)
{
    std::vector<RecorderListener*> toTell;

    {
        const std::lock_guard<std::mutex> guard (listenerLock);
        toTell = listeners;
    }

    for (auto* listener : toTell)
        call (*listener);
}

void Recorder::notifyMuxingProgress (double fraction)
{
    notify ([fraction] (RecorderListener& l) { l.muxingProgress (fraction); });
}

//==============================================================================
RecordMuxerBxVideo::RecordMuxerBxVideo (Recorder& owner) : recorder (owner) {}

RecordMuxerBxVideo::~RecordMuxerBxVideo()
{
    close();
}

juce::File RecordMuxerBxVideo::outputFileFor (const juce::File& video)
{
    return video.getParentDirectory().getChildFile (video.getFileNameWithoutExtension() + "_mux" + video.getFileExtension());
}

void RecordMuxerBxVideo::mux (const juce::String& audioPath, const juce::String& videoPath)
{
    ok = false;
    const juce::File video (videoPath);
    const auto outputFile = outputFileFor (video);

    if (! openInputs ({ videoPath, audioPath }, outputFile.getFullPathName(), video.getFileExtension()))
    {
        close();
        outputFile.deleteFile();
        return;
    }

    const auto interleaved = interleave();

    // A failed write anywhere (a full disk) keeps both inputs: only the partial output goes.
    if (! close() || ! interleaved)
    {
        report ("Could not write '" + outputFile.getFullPathName() + "'\n");
        outputFile.deleteFile();
        return;
    }

    // The output takes the video file's place in one step, so a recording is never lost
    // between the deletion and the move.
    if (std::rename (outputFile.getFullPathName().toRawUTF8(), videoPath.toRawUTF8()) != 0)
    {
        report ("Could not move '" + outputFile.getFullPathName() + "'\n");
        outputFile.deleteFile();
        return;
    }

    if (! recorder.getKeepAudio())
        juce::File (audioPath).deleteFile();

    ok = true;
}

bool RecordMuxerBxVideo::openInputs (const juce::StringArray& paths, const juce::String& outputPath, const juce::String& formatName)
{
    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    const auto* format = av_guess_format (formatName.trimCharactersAtStart (".").toRawUTF8(), nullptr, nullptr);

    if (format == nullptr)
        format = av_guess_format (nullptr, outputPath.toRawUTF8(), nullptr);

    if (format == nullptr || avformat_alloc_output_context2 (&output, format, nullptr, outputPath.toRawUTF8()) < 0 || output == nullptr)
        return false;

    for (int i = 0; i < paths.size(); ++i)
    {
        AVFormatContext* input = nullptr;

        if (wrapper.avformat_open_input (&input, paths[i].toRawUTF8(), nullptr, nullptr) < 0)
            return false;

        inputs.push_back (input);

        if (wrapper.avformat_find_stream_info (input, nullptr) < 0 || input->nb_streams == 0)
            return false;

        av_dump_format (input, i, paths[i].toRawUTF8(), 0);
        const auto* first = input->streams[0];
        const auto type = first->codecpar->codec_type;

        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;

        auto* made = avformat_new_stream (output, nullptr);

        if (made == nullptr || avcodec_parameters_copy (made->codecpar, first->codecpar) < 0)
            return false;

        made->codecpar->codec_tag = 0;
        made->time_base = first->time_base;

        if (type == AVMEDIA_TYPE_VIDEO)
        {
            made->id = 0;
            videoStream = made;
            videoInput = i;
        }
        else
        {
            made->id = 1;
            audioStream = made;
            audioInput = i;
            audioDuration = input->duration > 0 ? (int) (input->duration / AV_TIME_BASE) : 0;
        }
    }

    // WebM takes the Vorbis recording as it is: any other audio codec is refused here.
    if (videoStream == nullptr
        || (audioStream != nullptr && avformat_query_codec (output->oformat, audioStream->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1))
        return false;

    if ((output->oformat->flags & AVFMT_NOFILE) == 0)
    {
        if (wrapper.avio_open (&output->pb, outputPath.toRawUTF8(), AVIO_FLAG_WRITE) < 0)
            return false;

        fileOpen = true;
    }

    packet = av_packet_alloc();
    headerWritten = packet != nullptr && wrapper.avformat_write_header (output, nullptr) >= 0;
    return headerWritten;
}

void RecordMuxerBxVideo::announceProgress (double progress)
{
    lastProgress = progress;
    recorder.notifyMuxingProgress (progress);
}

bool RecordMuxerBxVideo::interleave()
{
    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    announceProgress (0.0);
    juce::Thread::sleep (30);

    // Each stream is read to its end: the one that ends first (the video, whose last frame
    // comes before the mix's last block) leaves the rest of the other to be written alone.
    bool videoRead = videoStream != nullptr, audioRead = audioStream != nullptr, written = true;
    double progress = 0.0;

    while ((videoRead || audioRead) && written)
    {
        const bool readVideo = videoRead && (! audioRead || lastVideoTime <= lastAudioTime);
        const int inputIndex = readVideo ? videoInput : audioInput;
        auto* input = inputs[(size_t) inputIndex];
        auto* target = readVideo ? videoStream : audioStream;

        const bool read = wrapper.av_read_frame (input, packet) >= 0;
        (readVideo ? videoRead : audioRead) = read;

        if (! read)
            continue;

        if (packet->stream_index != 0)
        {
            av_packet_unref (packet);
            continue;
        }

        const auto source = input->streams[0]->time_base;
        packet->stream_index = target->index;

        if (packet->pts != AV_NOPTS_VALUE)
        {
            packet->pts = av_rescale_q (packet->pts, source, target->time_base);
            packet->dts = packet->dts != AV_NOPTS_VALUE ? av_rescale_q (packet->dts, source, target->time_base) : packet->pts;

            if (packet->duration > 0)
                packet->duration = av_rescale_q (packet->duration, source, target->time_base);

            const auto seconds = (double) packet->pts * av_q2d (target->time_base);
            (readVideo ? lastVideoTime : lastAudioTime) = seconds;

            if (! readVideo)
                progress = juce::jmin (1.0, audioDuration > 0 ? seconds / audioDuration : std::numeric_limits<double>::infinity());

            written = wrapper.av_interleaved_write_frame (output, packet) >= 0;
        }

        av_packet_unref (packet);

        if (progress > lastProgress + 0.001)
        {
            announceProgress (progress);
            juce::Thread::sleep (1);
        }
    }

    if (lastProgress < 1.0)
        announceProgress (1.0);

    return written;
}

bool RecordMuxerBxVideo::close()
{
    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    bool closed = true;

    if (output != nullptr && headerWritten)
        closed = wrapper.av_write_trailer (output) >= 0;

    headerWritten = false;

    for (auto*& input : inputs)
        wrapper.avformat_close_input (&input);

    inputs.clear();
    av_packet_free (&packet);

    if (output != nullptr)
    {
        if (fileOpen)
        {
            if (output->pb != nullptr && output->pb->error < 0)
                closed = false;

            if (wrapper.avio_closep (&output->pb) < 0)
                closed = false;

            fileOpen = false;
        }

        avformat_free_context (output);
        output = nullptr;
    }

    videoStream = audioStream = nullptr;
    return closed;
}

} // namespace video
