#include "MediaTesting.h"

#include <unistd.h>

#include "velqa/engine/media/MediaFormatManager.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <thread>

namespace mediatest
{

juce::File writeRampFile (const juce::File& file, double sampleRate, int channels, int length)
{
    std::unique_ptr<juce::AudioFormat> format;
    const auto extension = file.getFileExtension();
    if (extension == ".wav" || extension == ".cnt")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (extension == ".aiff")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (extension == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::OggVorbisAudioFormat>();

    file.deleteFile();
    auto stream = file.createOutputStream();
    const int quality = extension == ".ogg" ? format->getQualityOptions().size() - 1 : 0;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, static_cast<unsigned> (channels), 16, {}, quality));
    if (writer == nullptr)
        return {};
    (void) stream.release();

    juce::AudioBuffer<float> block (channels, 4096);
    for (int done = 0; done < length;)
    {
        const int n = std::min (4096, length - done);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, static_cast<float> (rampValue (done + i)) / 32768.0f);
        writer->writeFromAudioSampleBuffer (block, 0, n);
        done += n;
    }
    return file;
}

TempFolder::TempFolder()
    // The process id keeps test processes that run side by side out of each other's folders.
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("zindo-media-test-" + juce::String (static_cast<int> (getpid())), "", false))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

namespace
{

class CountingReader : public juce::AudioFormatReader
{
public:
    CountingReader (juce::AudioFormatReader* wav, std::atomic<int>& counter)
        : juce::AudioFormatReader (nullptr, "Counting format"), inner (wav), deletions (counter)
    {
        sampleRate = inner->sampleRate;
        bitsPerSample = inner->bitsPerSample;
        lengthInSamples = inner->lengthInSamples;
        numChannels = inner->numChannels;
        usesFloatingPointData = inner->usesFloatingPointData;
    }
    ~CountingReader() override { ++deletions; }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        return inner->readSamples (destinations, numDestinations, offset, start, count);
    }

private:
    std::unique_ptr<juce::AudioFormatReader> inner;
    std::atomic<int>& deletions;
};

} // namespace

CountingFormat::CountingFormat() : juce::AudioFormat ("Counting format", juce::StringArray { ".cnt" })
{
}

juce::AudioFormatReader* CountingFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    juce::WavAudioFormat wav;
    if (auto* reader = wav.createReaderFor (stream, deleteStreamIfOpeningFails))
    {
        ++creations;
        return new CountingReader (reader, deletions);
    }
    return nullptr;
}

RampReader::RampReader (std::int64_t length, int channels, double rate, const juce::String& name)
    : juce::AudioFormatReader (nullptr, name)
{
    sampleRate = rate;
    bitsPerSample = 32;
    lengthInSamples = length;
    numChannels = static_cast<unsigned> (channels);
    usesFloatingPointData = true;
    gate.signal();
}

RampReader::~RampReader()
{
    if (deletions != nullptr)
        ++*deletions;
}

bool RampReader::readSamples (int* const* destinations, int numDestinations, int destinationOffset, juce::int64 start,
                              int count)
{
    if (inside.fetch_add (1) != 0)
        overlapSeen = true;
    gate.wait (-1);
    ++reads;
    const bool fail = failReads;
    for (int c = 0; c < numDestinations; ++c)
    {
        if (destinations[c] == nullptr)
            continue;
        auto* out = reinterpret_cast<float*> (destinations[c]) + destinationOffset;
        for (int i = 0; i < count; ++i)
        {
            const auto n = start + i;
            out[i] = fail ? 0.5f : (n >= 0 && n < lengthInSamples ? rampFloat (n) : 0.0f);
        }
    }
    // Long enough for another reader thread to run into an overlap, were there one.
    std::this_thread::yield();
    inside.fetch_sub (1);
    return ! fail;
}

std::vector<int> readChannel (juce::AudioFormatReader& reader, std::int64_t start, int count, bool* ok, bool juceScale)
{
    juce::AudioBuffer<float> buffer (static_cast<int> (std::max (2u, reader.numChannels)), count);
    buffer.clear();
    auto* const* rows = reinterpret_cast<int* const*> (buffer.getArrayOfWritePointers());
    const bool result = reader.read (rows, buffer.getNumChannels(), start, count, true);
    if (ok != nullptr)
        *ok = result;
    std::vector<int> values (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        const float x = buffer.getSample (0, i);
        values[static_cast<std::size_t> (i)] = ! reader.usesFloatingPointData ? rows[0][i] >> 16
                                               : juceScale                     ? static_cast<int> (std::lround (x * 32768.0f))
                                                                               : toSample (x);
    }
    return values;
}

namespace
{

class MediaEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
    }

    void TearDown() override
    {
        velqa::MediaFormatManager::deleteInstance();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new MediaEnvironment());

} // namespace

} // namespace mediatest
