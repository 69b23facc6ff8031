#include "velqa/engine/media/MediaFormatManager.h"

#include "core/AudioFileChunks.h"
#include "velqa/engine/media/MediaSource.h"

#include "core/StandInLog.h"
#include "settings/SettingsManager.h"
#include "tracks/VirtualTrack.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/media/CachedAudioReader.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/engine/media/ReaderJobs.h"
#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/media/SilentAudioReader.h"

#include <algorithm>
#include <limits>
#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace velqa
{

namespace
{

std::mutex& creationLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<MediaFormatManager*> instance { nullptr };
bool deleted = false;

MediaFormatManager::FormatPlugIns& formatPlugIns()
{
    static MediaFormatManager::FormatPlugIns plugIns;
    return plugIns;
}

std::atomic<std::int64_t> cachedBytes { 0 };

constexpr const char* remotePrefix = "remote-track://";
constexpr std::uint64_t budgetCap = 4294967295ull;

/** Hands a synchronous job's result to the waiting caller. */
struct SynchronousResult
{
    juce::AudioFormatReader* reader = nullptr;
    int status = MediaFormatManager::noError;

    static void store (void* self, juce::AudioFormatReader* reader, int status)
    {
        auto* result = static_cast<SynchronousResult*> (self);
        result->reader = reader;
        result->status = status;
    }
};

} // namespace

//==============================================================================
void MediaFormatManager::setFormatPlugIns (FormatPlugIns plugIns)
{
    const std::lock_guard<std::mutex> lock (creationLock());
    formatPlugIns() = std::move (plugIns);
}

MediaFormatManager* MediaFormatManager::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const std::lock_guard<std::mutex> lock (creationLock());

    // A manager asked for during the rest of the shutdown is not brought back.
    if (deleted)
        return nullptr;

    auto* manager = instance.load (std::memory_order_acquire);
    if (manager == nullptr)
    {
        manager = new MediaFormatManager();
        instance.store (manager, std::memory_order_release);
    }
    return manager;
}

MediaFormatManager* MediaFormatManager::getInstanceWithoutCreating() noexcept
{
    return instance.load (std::memory_order_acquire);
}

void MediaFormatManager::deleteInstance()
{
    core::logStandInCall ("velqa::MediaFormatManager::deleteInstance");

    MediaFormatManager* manager = nullptr;
    {
        const std::lock_guard<std::mutex> lock (creationLock());
        deleted = true;
        manager = instance.exchange (nullptr, std::memory_order_acq_rel);
    }
    delete manager;
}

MediaFormatManager::MediaFormatManager()
    : readerPool (std::make_unique<ReaderPool>()), memoryStatus (std::make_shared<SystemMemoryStatus>())
{
    // Called under the creation lock, which guards the plug-ins too.
    const auto& plugIns = formatPlugIns();

    if (plugIns.createVideoFormat)
        ownedVideoFormat = plugIns.createVideoFormat();
    remoteOpener = plugIns.openRemoteStream;
    ownedImageFormat = std::make_unique<ImageAudioFormat>();
    if (plugIns.createCodecKitFormat)
        ownedCodecKitFormat = plugIns.createCodecKitFormat();
    if (plugIns.createMp3Format)
        ownedMp3Format = plugIns.createMp3Format();

    videoFormat = ownedVideoFormat.get();
    basicFormats.push_back (std::make_unique<juce::WavAudioFormat>());
    basicFormats.push_back (std::make_unique<juce::AiffAudioFormat>());
    basicFormats.push_back (std::make_unique<juce::FlacAudioFormat>());
    basicFormats.push_back (std::make_unique<juce::OggVorbisAudioFormat>());

    if (videoFormat != nullptr)
        formatList.push_back (videoFormat);
    formatList.push_back (ownedImageFormat.get());
    for (auto& basic : basicFormats)
        formatList.push_back (basic.get());
    if (ownedCodecKitFormat != nullptr)
        formatList.push_back (ownedCodecKitFormat.get());
    if (ownedMp3Format != nullptr)
        formatList.push_back (ownedMp3Format.get());
}

MediaFormatManager::~MediaFormatManager()
{
    {
        const std::lock_guard<std::mutex> lock (jobsLock);
        for (auto& entry : jobs)
        {
            const std::lock_guard<std::mutex> held (entry.second.second->lock);
            entry.second.second->stop = true;
        }
    }
    readerPool->shutDown (1000);
    readerPool.reset();

    if (followedSettings != nullptr)
        followedSettings->removeListener (this);

    for (auto& entry : table)
        delete entry.second;
    table.clear();
}

juce::String MediaFormatManager::getErrorText (int code)
{
    switch (code)
    {
        case noError: return "No Error";
        case fileTooBig: return "File too big to be loaded into memory";
        case unknownFormat: return "Unknown Format";
        case invalidFile: return "Invalid File";
        case fileNotFound: return "File not found";
        case checkAudioSettings: return "Check your audio settings";
        case unreachableRemoteStream: return "Unreachable remote stream. Check your internet connection";
        case remoteStreamNotFound: return "Remote stream not found (404)";
        case userCanceled: return "User canceled";
        default: return "Unspecified Error";
    }
}

void MediaFormatManager::addFormat (juce::AudioFormat* format)
{
    if (format == nullptr)
        return;
    const std::lock_guard<std::mutex> lock (formatsLock);
    formatList.push_back (format);
}

void MediaFormatManager::removeFormat (juce::AudioFormat* format)
{
    const std::lock_guard<std::mutex> lock (formatsLock);
    formatList.erase (std::remove (formatList.begin(), formatList.end(), format), formatList.end());
}

std::vector<juce::AudioFormat*> MediaFormatManager::getFormatList() const
{
    const std::lock_guard<std::mutex> lock (formatsLock);
    return formatList;
}

//==============================================================================
juce::String MediaFormatManager::makeSegmentKey (const juce::String& location, double startMs, double lengthMs)
{
    return location + "?start=" + juce::String (startMs) + "&lengthInMs=" + juce::String (lengthMs);
}

bool MediaFormatManager::isRemoteLocation (const juce::String& location)
{
    return location.startsWith (remotePrefix);
}

void MediaFormatManager::addCachedBytes (std::int64_t delta) noexcept
{
    cachedBytes.fetch_add (delta, std::memory_order_relaxed);
}

std::int64_t MediaFormatManager::getCachedBytes() noexcept
{
    return cachedBytes.load (std::memory_order_relaxed);
}

void MediaFormatManager::setMemoryStatus (std::unique_ptr<MemoryStatus> status)
{
    const std::lock_guard<std::mutex> lock (memoryStatusLock);
    memoryStatus = std::move (status);
}

std::uint64_t MediaFormatManager::getMemoryBudget (bool useCachePercent) const
{
    std::shared_ptr<MemoryStatus> status;
    {
        const std::lock_guard<std::mutex> lock (memoryStatusLock);
        status = memoryStatus;
    }
    const double total = status != nullptr ? static_cast<double> (status->getTotalAddressSpace()) : 0.0;
    const int percent = useCachePercent ? cachePercent.load() : 60;
    return static_cast<std::uint64_t> (std::llround (total * percent / 100.0));
}

bool MediaFormatManager::canLoadInMemory (std::int64_t lengthInSamples, int channels, bool remote) const
{
    if (lengthInSamples <= 0)
        return false;

    // Each channel of the copy takes 2 bytes a sample; a mono file is counted as stereo.
    const double need = static_cast<double> (lengthInSamples) * std::max (2, channels) * 2.0;
    const double budget = static_cast<double> (std::min (getMemoryBudget (! remote), budgetCap));
    const double free = budget - static_cast<double> (getCachedBytes());

    std::shared_ptr<MemoryStatus> status;
    {
        const std::lock_guard<std::mutex> lock (memoryStatusLock);
        status = memoryStatus;
    }
    const double physical = status != nullptr ? static_cast<double> (status->getAvailablePhysicalMemory()) : 0.0;
    return need <= free && need <= physical;
}

bool MediaFormatManager::canStream (const juce::AudioFormat* format) const
{
    if (format == nullptr)
        return false;
    if (format == videoFormat || format == ownedImageFormat.get() || format == ownedCodecKitFormat.get()
        || format == ownedMp3Format.get())
        return true;
    for (auto& basic : basicFormats)
        if (format == basic.get())
            return true;
    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        return plugins->ownsAudioFormat (format);
    return false;
}

juce::AudioFormat* MediaFormatManager::getImageFormat() const noexcept
{
    return ownedImageFormat.get();
}

juce::AudioFormat* MediaFormatManager::findFormatNamed (const juce::String& name)
{
    for (auto* format : getFormatList())
        if (format->getFormatName() == name)
            return format;
    return nullptr;
}

bool MediaFormatManager::isUsable (const juce::AudioFormatReader& reader)
{
    // No track of a DJ set lasts a day: a longer one is a damaged header.
    return reader.lengthInSamples > 0 && reader.numChannels >= 1 && reader.numChannels <= (unsigned int) maximumChannels
           && reader.sampleRate >= 1000.0 && reader.sampleRate <= 768000.0
           && static_cast<double> (reader.lengthInSamples) <= reader.sampleRate * 86400.0;
}

//==============================================================================
ExtendedAudioFormatReader* MediaFormatManager::findShared (const juce::String& key)
{
    const std::lock_guard<std::mutex> lock (tableLock);
    const auto found = table.find (key);
    if (found == table.end())
        return nullptr;
    ++found->second->referenceCount;
    return found->second;
}

void MediaFormatManager::fileInTable (const juce::String& key, ExtendedAudioFormatReader* reader)
{
    const std::lock_guard<std::mutex> lock (tableLock);
    table.emplace (key, reader);
}

namespace
{
/** The extension of the container the file's first bytes announce, or none: the bytes decide,
    so that a WAV or FLAC named .mp3 is not decoded as MPEG noise. */
juce::String extensionFromContent (const juce::File& file)
{
    std::uint8_t head[12] = {};
    if (auto stream = file.createInputStream(); stream == nullptr || stream->read (head, sizeof (head)) != (int) sizeof (head))
        return {};
    const auto is = [&] (int at, const char* tag) { return std::memcmp (head + at, tag, std::strlen (tag)) == 0; };
    if ((is (0, "RIFF") || is (0, "RF64") || is (0, "BW64")) && is (8, "WAVE"))
        return ".wav";
    if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
        return ".aiff";
    if (is (0, "fLaC"))
        return ".flac";
    if (is (0, "OggS"))
        return ".ogg";
    if (is (4, "ftyp"))
        return ".m4a";
    if (is (0, "ID3") || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0))
        return ".mp3";
    return {};
}

} // namespace


namespace
{
/** libFLAC's stream callbacks over a JUCE stream; the decoded samples are not kept. */
struct FlacProbe
{
    juce::InputStream& stream;

    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* self)
    {
        auto& in = static_cast<FlacProbe*> (self)->stream;
        if (*bytes == 0)
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        const int got = in.read (buffer, static_cast<int> (std::min<size_t> (*bytes, 1 << 20)));
        *bytes = static_cast<size_t> (std::max (0, got));
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }
    static FLAC__StreamDecoderSeekStatus seek (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* self)
    {
        return static_cast<FlacProbe*> (self)->stream.setPosition (static_cast<juce::int64> (offset)) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                                                   : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamDecoderTellStatus tell (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self)
    {
        *offset = static_cast<FLAC__uint64> (static_cast<FlacProbe*> (self)->stream.getPosition());
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    static FLAC__StreamDecoderLengthStatus length (const FLAC__StreamDecoder*, FLAC__uint64* bytes, void* self)
    {
        const auto total = static_cast<FlacProbe*> (self)->stream.getTotalLength();
        if (total < 0)
            return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
        *bytes = static_cast<FLAC__uint64> (total);
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    static FLAC__bool eof (const FLAC__StreamDecoder*, void* self) { return static_cast<FlacProbe*> (self)->stream.isExhausted(); }
    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[], void*)
    {
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
};
} // namespace

juce::int64 MediaFormatManager::findFlacDecodableLength (juce::InputStream& stream, juce::int64 claimed)
{
    if (claimed <= 0 || ! stream.setPosition (0))
        return claimed;
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return claimed;
    FlacProbe probe { stream };
    juce::int64 decodable = claimed;
    if (FLAC__stream_decoder_init_stream (decoder, FlacProbe::read, FlacProbe::seek, FlacProbe::tell, FlacProbe::length,
                                          FlacProbe::eof, FlacProbe::write, nullptr, FlacProbe::error, &probe)
            == FLAC__STREAM_DECODER_INIT_STATUS_OK
        && FLAC__stream_decoder_process_until_end_of_metadata (decoder))
    {
        const auto reaches = [&] (juce::int64 sample) {
            const bool sought = FLAC__stream_decoder_seek_absolute (decoder, static_cast<FLAC__uint64> (sample));
            if (! sought)
                FLAC__stream_decoder_flush (decoder); // out of its seek error, for the next try
            return sought;
        };
        // The last sample the header promises decodes, or the data ends earlier: then the
        // last decodable sample is found by halving, a few dozen seeks at most.
        if (! reaches (claimed - 1))
        {
            juce::int64 low = 0, high = claimed - 1; // low decodes (or is 0), high does not
            if (! reaches (0))
                high = low = 0;
            while (high - low > 1)
            {
                const auto middle = low + (high - low) / 2;
                (reaches (middle) ? low : high) = middle;
            }
            decodable = high == 0 ? 0 : low + 1;
        }
    }
    FLAC__stream_decoder_delete (decoder);
    return decodable;
}

namespace
{
/** Uncompressed audio cannot last longer than its bytes: a header that claims more (a cut-off
    copy, a damaged size field) is held to the data that exists after it. */
void boundByFileSize (const juce::AudioFormat& format, juce::AudioFormatReader& reader, juce::InputStream& stream)
{
    if (dynamic_cast<const juce::FlacAudioFormat*> (&format) != nullptr)
    {
        // Compressed: the bytes give no length; the frames that decode do.
        const auto place = stream.getPosition();
        reader.lengthInSamples = MediaFormatManager::findFlacDecodableLength (stream, reader.lengthInSamples);
        stream.setPosition (place);
        return;
    }
    if (dynamic_cast<const juce::WavAudioFormat*> (&format) == nullptr && dynamic_cast<const juce::AiffAudioFormat*> (&format) == nullptr)
        return;
    const auto frameBytes = static_cast<juce::int64> (reader.numChannels) * ((reader.bitsPerSample + 7) / 8);
    const auto total = stream.getTotalLength();
    if (frameBytes <= 0 || total < 0)
        return;
    // The reader reads through its own stream; its place is put back after the look.
    const auto place = stream.getPosition();
    const auto start = core::findAudioDataStart (stream);
    stream.setPosition (place);
    const auto data = start >= 0 ? std::max<juce::int64> (0, total - start) : 0;
    reader.lengthInSamples = std::clamp<juce::int64> (reader.lengthInSamples, 0, data / frameBytes);
}
} // namespace

juce::AudioFormatReader* MediaFormatManager::readerForFile (const juce::File& file)
{
    // Where the name claims one container and the bytes announce another, the bytes' format
    // goes first; then those the name claims. Names outside these containers keep their
    // formats' order (a plug-in's own extension, say).
    static const std::map<juce::String, juce::String> containers {
        { ".wav", ".wav" },   { ".bwf", ".wav" },   { ".aiff", ".aiff" }, { ".aif", ".aiff" }, { ".aifc", ".aiff" },
        { ".flac", ".flac" }, { ".ogg", ".ogg" },   { ".oga", ".ogg" },   { ".m4a", ".m4a" },  { ".mp4", ".m4a" },
        { ".mp3", ".mp3" },
    };
    const auto named = containers.find (file.getFileExtension().toLowerCase());
    juce::AudioFormat* announced = nullptr;
    if (const auto extension = named != containers.end() ? extensionFromContent (file) : juce::String();
        extension.isNotEmpty() && extension != named->second)
        for (auto* format : getFormatList())
            if (format != ownedImageFormat.get() && format->getFileExtensions().contains (extension, true))
            {
                announced = format;
                if (auto* reader = openWithFormat (*format, file))
                    return reader;
                break;
            }

    for (auto* format : getFormatList())
        if (format != announced && format->canHandleFile (file))
            if (auto* reader = openWithFormat (*format, file))
                return reader;
    return nullptr;
}

bool MediaFormatManager::mayOpen (juce::AudioFormat& format, juce::InputStream& stream)
{
    const bool wav = dynamic_cast<juce::WavAudioFormat*> (&format) != nullptr;
    const bool aiff = dynamic_cast<juce::AiffAudioFormat*> (&format) != nullptr;
    if (! wav && ! aiff)
        return true;
    // JUCE's readers trust the chunk list; the checks say why.
    return core::mayBeReadByJuce (stream);
}

juce::AudioFormatReader* MediaFormatManager::readerForStream (std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr)
        return nullptr;

    stream = core::hideUnusedChunks (std::move (stream));

    // A stream has no extension to claim, and the image format takes anything: it is only for
    // files named as pictures.
    const auto origin = stream->getPosition();
    for (auto* format : getFormatList())
    {
        if (format == ownedImageFormat.get() || ! mayOpen (*format, *stream))
            continue;
        if (auto* reader = format->createReaderFor (stream.get(), false))
        {
            if (origin == 0)
                boundByFileSize (*format, *reader, *stream);
            (void) stream.release();
            return reader;
        }
        stream->setPosition (origin);
    }
    return nullptr;
}

juce::AudioFormatReader* MediaFormatManager::openWithFormat (juce::AudioFormat& format, const juce::File& file)
{
    std::unique_ptr<juce::InputStream> stream = file.createInputStream();
    if (stream == nullptr || ! mayOpen (format, *stream))
        return nullptr;
    stream = core::hideUnusedChunks (std::move (stream));
    if (auto* reader = format.createReaderFor (stream.get(), false))
    {
        boundByFileSize (format, *reader, *stream.release());
        return reader;
    }
    return nullptr;
}

juce::AudioFormatReader* MediaFormatManager::openRemoteStream (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (videoFormat != nullptr && remoteOpener)
        return remoteOpener (*videoFormat, stream, deleteStreamIfOpeningFails);
    if (deleteStreamIfOpeningFails)
        delete stream;
    return nullptr;
}

void MediaFormatManager::disposeReader (juce::AudioFormatReader* reader)
{
    if (dynamic_cast<ExtendedAudioFormatReader*> (reader) != nullptr)
        releaseReader (reader);
    else
        delete reader;
}

void MediaFormatManager::jobEnded (std::int64_t handle)
{
    readerPool->jobFinished();
    if (handle == 0)
        return;
    const std::lock_guard<std::mutex> lock (jobsLock);
    jobs.erase (handle);
}

std::int64_t MediaFormatManager::startJob (AsyncCreateReader* job, bool synchronous)
{
    job->synchronous = synchronous;
    if (! synchronous)
    {
        const std::lock_guard<std::mutex> lock (jobsLock);
        std::int64_t handle = (job->location + juce::String (juce::Time::currentTimeMillis())).hashCode64();
        // Two requests within one millisecond would share a handle.
        while (handle == 0 || jobs.count (handle) != 0)
            ++handle;
        job->handle = handle;
        jobs[handle] = { job, job->state };
    }
    readerPool->addJob (job);
    return job->handle;
}

//==============================================================================
juce::AudioFormatReader* MediaFormatManager::createReaderAsync (const juce::String& location, int& status, bool isVideo,
                                                               bool& silentOut, bool& subsectionOut, double startMs,
                                                               double lengthMs, bool restrictToSegment,
                                                               ReaderCallback callback, void* userData, std::int64_t& handle)
{
    status = noError;
    silentOut = false;
    subsectionOut = false;
    handle = 0;

    if (location.isEmpty())
    {
        status = invalidFile;
        return nullptr;
    }

    const auto key = startMs >= 0.0 ? makeSegmentKey (location, startMs, lengthMs) : location;
    if (auto* shared = findShared (key))
        return shared;

    if (! isRemoteLocation (location) && ! juce::File::createFileWithoutCheckingPath (location).existsAsFile())
    {
        status = fileNotFound;
        return nullptr;
    }

    if (restrictToSegment)
        subsectionOut = startMs >= 0.0 && lengthMs > 0.0;
    else
        silentOut = true;

    if (callback != nullptr)
    {
        auto* job = new AsyncCreateFullReader (*this, location, isVideo, startMs, lengthMs, restrictToSegment,
                                               callback, userData, false);
        handle = startJob (job, false);
        return nullptr;
    }

    SynchronousResult result;
    auto* job = new AsyncCreateFullReader (*this, location, isVideo, startMs, lengthMs, restrictToSegment,
                                           SynchronousResult::store, &result, false);
    const auto state = job->state;
    startJob (job, true);
    state->finished.wait (-1);
    status = result.status;
    return result.reader;
}

void MediaFormatManager::cancelReaderRequest (std::int64_t handle)
{
    std::shared_ptr<ReaderJobState> state;
    {
        const std::lock_guard<std::mutex> lock (jobsLock);
        const auto found = jobs.find (handle);
        if (found == jobs.end())
            return;
        state = found->second.second;

        bool delivering;
        {
            const std::lock_guard<std::mutex> held (state->lock);
            state->stop = true;
            delivering = state->delivering;
        }
        // A job handing its result over waits for this (the message) thread: waiting for it
        // here would never end. Told to stop, it gives the result back itself.
        if (delivering)
            return;

        // A job that has not started is deleted unrun; the jobs lock keeps it alive until then.
        if (readerPool->removeWaitingJob (found->second.first))
        {
            jobs.erase (found);
            return;
        }
    }
    state->finished.wait (-1);
}

MediaSource* MediaFormatManager::createMediaSource (const juce::String& keyLocation, juce::AudioFormatReader*& reader,
                                                   int& status, bool silent, bool subsection, double startMs,
                                                   double lengthMs)
{
    auto* extended = createExtendedReader (keyLocation, reader, status, silent, startMs, lengthMs);
    if (extended == nullptr)
        return nullptr;

    auto* source = new MediaSource (extended);
    source->setSegmentInfo (subsection, silent, startMs, lengthMs);
    return source;
}

ExtendedAudioFormatReader* MediaFormatManager::createExtendedReader (const juce::String& keyLocation,
                                                                     juce::AudioFormatReader*& reader, int& status,
                                                                     bool silent, double startMs, double lengthMs)
{
    if (reader == nullptr)
    {
        status = unspecifiedError;
        return nullptr;
    }

    ExtendedAudioFormatReader* extended = dynamic_cast<ExtendedAudioFormatReader*> (reader);
    const bool created = extended == nullptr;
    bool streamable = false;

    if (extended == nullptr && silent)
    {
        extended = new ExtendedSilentAudioFormatReader (reader, true);
    }
    else if (extended == nullptr)
    {
        auto* format = findFormatNamed (reader->getFormatName());
        if (format == nullptr)
            return nullptr;

        const bool remote = isRemoteLocation (keyLocation);
        streamable = ! remote && canStream (format);
        if (canLoadInMemory (reader->lengthInSamples, static_cast<int> (reader->numChannels), remote))
        {
            extended = new ExtendedCachedAudioFormatReader (reader);
        }
        else if (! streamable)
        {
            status = fileTooBig;
            delete std::exchange (reader, nullptr);
            return nullptr;
        }
        else
        {
            extended = new ExtendedStreamedAudioFormatReader (reader);
        }
    }
    reader = nullptr;

    auto giveUp = [&] (ExtendedAudioFormatReader* unusable) -> ExtendedAudioFormatReader* {
        status = invalidFile;
        if (created)
            delete unusable;
        else
            releaseReader (unusable);
        return nullptr;
    };

    if (! silent && extended->lengthInSamples <= 0)
    {
        auto* cached = dynamic_cast<ExtendedCachedAudioFormatReader*> (extended);
        if (cached == nullptr || cached->isCopyAllocated())
            return giveUp (extended);

        // The copy could not be allocated: stream the file through the decoder instead.
        auto* source = cached->getCachedReader().releaseSource();
        delete extended;
        if (! streamable)
        {
            delete source;
            status = fileTooBig;
            return nullptr;
        }
        extended = new ExtendedStreamedAudioFormatReader (source);
        if (extended->lengthInSamples <= 0)
            return giveUp (extended);
    }

    if (created && dynamic_cast<ExtendedStreamedAudioFormatReader*> (extended) == nullptr)
        fileInTable (startMs >= 0.0 ? makeSegmentKey (keyLocation, startMs, lengthMs) : keyLocation, extended);

    return extended;
}

void MediaFormatManager::releaseReader (juce::AudioFormatReader* reader)
{
    if (reader == nullptr)
        return;

    ExtendedAudioFormatReader* toDelete = nullptr;
    juce::AudioFormatReader* plain = nullptr;
    {
        const std::lock_guard<std::mutex> lock (tableLock);
        auto found = std::find_if (table.begin(), table.end(), [reader] (const auto& entry) { return entry.second == reader; });
        if (found != table.end())
        {
            if (--found->second->referenceCount <= 0)
            {
                toDelete = found->second;
                table.erase (found);
            }
        }
        else if (auto* streamed = dynamic_cast<ExtendedStreamedAudioFormatReader*> (reader))
        {
            if (--streamed->referenceCount <= 0)
                toDelete = streamed;
        }
        else
        {
            plain = reader;
        }
    }
    delete toDelete;
    delete plain;
}

juce::AudioFormatReader* MediaFormatManager::openFileReader (const juce::File& file, bool isVideo)
{
    if (auto* shared = findShared (file.getFullPathName()))
        return shared;

    if (isVideo)
    {
        if (videoFormat != nullptr && videoFormat->canHandleFile (file))
        {
            if (auto* reader = openWithFormat (*videoFormat, file))
                return reader;
        }
        else if (ownedImageFormat->canHandleFile (file))
        {
            return nullptr;
        }
    }
    return readerForFile (file);
}

juce::AudioFormatReader* MediaFormatManager::openStreamReader (const juce::String& location, juce::InputStream* input,
                                                               bool isVideo)
{
    std::unique_ptr<juce::InputStream> stream (input);
    const bool remote = isRemoteLocation (location);
    if (remote)
        if (auto* shared = findShared (location))
            return shared;

    if (stream == nullptr)
        return nullptr;

    if (isVideo)
    {
        juce::AudioFormatReader* reader = nullptr;
        if (remote)
            reader = openRemoteStream (stream.get(), false);
        else if (videoFormat != nullptr)
            reader = videoFormat->createReaderFor (stream.get(), false);
        if (reader != nullptr)
        {
            (void) stream.release();
            return reader;
        }
        if (ownedImageFormat->canHandleFile (location))
            return nullptr;
    }

    if (! remote)
        return readerForStream (std::move (stream));
    if (isVideo)
        return nullptr;
    return openRemoteStream (stream.release(), true);
}

ExtendedAudioFormatReader* MediaFormatManager::openStreamedFileReader (const juce::File& file, bool isVideo)
{
    juce::AudioFormatReader* reader = nullptr;
    if (isVideo)
    {
        if (videoFormat != nullptr && videoFormat->canHandleFile (file))
            reader = openWithFormat (*videoFormat, file);
        else if (ownedImageFormat->canHandleFile (file))
            return nullptr;
    }
    if (reader == nullptr)
        reader = readerForFile (file);
    if (reader == nullptr || ! isUsable (*reader))
    {
        delete reader;
        return nullptr;
    }
    return new ExtendedStreamedAudioFormatReader (reader);
}

ExtendedAudioFormatReader* MediaFormatManager::createPreviewReaderAsync (const juce::String& location, bool isVideo,
                                                                         ReaderCallback callback, void* userData,
                                                                         std::int64_t& handle)
{
    handle = 0;
    juce::String target = location;
    double startMs = -1.0;
    double lengthMs = 0.0;

    if (tracks::isVirtualTrackFile (location))
    {
        tracks::VirtualTrack track;
        track.read (juce::File (location));
        target = track.getAudioPath();
        startMs = track.getAudioStart();
        lengthMs = track.getLength();
    }

    if (callback != nullptr)
    {
        auto* job = new AsyncCreatePreview (*this, target, isVideo, startMs, lengthMs, true, callback, userData, true);
        handle = startJob (job, false);
        return nullptr;
    }

    SynchronousResult result;
    auto* job = new AsyncCreatePreview (*this, target, isVideo, startMs, lengthMs, true, SynchronousResult::store, &result, true);
    const auto state = job->state;
    startJob (job, true);
    state->finished.wait (-1);
    return dynamic_cast<ExtendedAudioFormatReader*> (result.reader);
}

namespace
{

std::mutex& warningLock()
{
    static std::mutex lock;
    return lock;
}

MediaFormatManager::WarningShower& warningShower()
{
    static MediaFormatManager::WarningShower shower;
    return shower;
}

void showWarning (const juce::String& title, const juce::String& message)
{
    MediaFormatManager::WarningShower shower;
    {
        const std::lock_guard<std::mutex> lock (warningLock());
        shower = warningShower();
    }
    if (shower)
        shower (title, message);
    else
        juce::Logger::writeToLog (title + ": " + message);
}

std::atomic<std::int64_t> nextSampleMemoryNumber { 0 };

} // namespace

void MediaFormatManager::setWarningShower (WarningShower shower)
{
    const std::lock_guard<std::mutex> lock (warningLock());
    warningShower() = std::move (shower);
}

bool MediaFormatManager::retainReader (ExtendedAudioFormatReader* reader)
{
    if (reader == nullptr)
        return false;
    const std::lock_guard<std::mutex> lock (tableLock);
    const bool filed = std::any_of (table.begin(), table.end(), [reader] (const auto& entry) { return entry.second == reader; });
    if (! filed && dynamic_cast<ExtendedStreamedAudioFormatReader*> (reader) == nullptr)
        return false;
    ++reader->referenceCount;
    return true;
}

ExtendedSampleMemoryReadWriter* MediaFormatManager::createSampleMemory (juce::AudioFormatReader* reader,
                                                                        std::int64_t startSample,
                                                                        std::int64_t numSamples, double sampleRate,
                                                                        double keyShift)
{
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || numSamples <= 0 || ! (sampleRate >= 0.0))
        return nullptr;
    if (sampleRate == 0.0)
        sampleRate = std::min (reader->sampleRate, 44100.0);

    const double need = std::round (sampleRate / reader->sampleRate * static_cast<double> (numSamples)) * 4.0;
    const double budget = static_cast<double> (std::min<std::uint64_t> (getMemoryBudget (false), 4294967295ull))
                          - static_cast<double> (getCachedBytes());
    std::shared_ptr<MemoryStatus> status;
    {
        const std::lock_guard<std::mutex> lock (memoryStatusLock);
        status = memoryStatus;
    }
    const double physical = status != nullptr ? static_cast<double> (status->getAvailablePhysicalMemory()) : 0.0;
    if (need > budget || need > physical)
    {
        showWarning ("Hot sampling error", "Not enough available memory.");
        return nullptr;
    }

    auto* memory = new SampleMemoryReadWriterFromReader (reader, startSample, numSamples, sampleRate,
                                                         static_cast<int> (std::lround (keyShift)));
    if (memory->lengthInSamples <= 0)
    {
        delete memory;
        return nullptr;
    }

    auto* extended = new ExtendedSampleMemoryReadWriter (memory);
    const std::lock_guard<std::mutex> lock (tableLock);
    juce::String key;
    do
        key = "SampleMemory_" + juce::String (nextSampleMemoryNumber.fetch_add (1));
    while (table.count (key) != 0);
    table.emplace (key, extended);
    return extended;
}

void MediaFormatManager::renameSharedReader (juce::AudioFormatReader* reader, const juce::String& key)
{
    auto* extended = dynamic_cast<ExtendedAudioFormatReader*> (reader);
    if (extended == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (tableLock);
    if (table.count (key) != 0)
        return;
    for (auto entry = table.begin(); entry != table.end(); ++entry)
        if (entry->second == extended && entry->first.startsWith ("SampleMemory_"))
        {
            table.erase (entry);
            break;
        }
    table.emplace (key, extended);
}

void MediaFormatManager::followSettings (settings::SettingsManager& manager)
{
    if (followedSettings != nullptr)
        followedSettings->removeListener (this);
    followedSettings = &manager;
    manager.addListener (this);
    manager.sendAllSettingsTo (*this);
}

void MediaFormatManager::stopFollowingSettings()
{
    if (followedSettings != nullptr)
        followedSettings->removeListener (this);
    followedSettings = nullptr;
}

juce::File MediaFormatManager::getUserSamplesDirectory() const
{
    if (followedSettings != nullptr && followedSettings->hasProperty (MediaSettings::userSamplesDirectory))
    {
        const auto& value = followedSettings->getProperty (MediaSettings::userSamplesDirectory);
        if (value.isString() && juce::File::isAbsolutePath (value.getString()))
            return juce::File (value.getString());
    }
    return MediaSettings::getDefaultSamplesDirectory();
}

void MediaFormatManager::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr || key != MediaSettings::audioCacheLimit || ! manager->hasProperty (key))
        return;
    const auto& value = manager->getProperty (key);
    if (value.isInt())
        cachePercent = value.getInt() > 0 ? 60 : 0;
}

} // namespace velqa
