#pragma once

#include "core/Realtime.h"
#include "velqa/core/audio/CachedAudioSampleBuffer.h"
#include "velqa/engine/media/CachedAudioReader.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MemoryReadable.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace velqa
{

class PositionableResamplingAudioSource;

/** Shifts the pitch of a two-channel stream by whole semitones without changing its length. The
    time-stretching engine lives in the player module above this one, which hands its factory in
    through SampleMemoryReadWriterFromReader::setPitchShifterFactory. */
class SampleMemoryPitchShifter
{
public:
    virtual ~SampleMemoryPitchShifter() = default;
    /** Input frames that produce outputFrames output frames now (0 while none are needed). */
    virtual int framesNeeded (int outputFrames) noexcept ZINDO_REALTIME = 0;
    virtual void process (float* const* input, int inputFrames, float* const* output, int outputFrames) noexcept
        ZINDO_REALTIME = 0;
    /** The most input frames one process call can need. */
    virtual int getMaxInputFrames() const noexcept = 0;
};

/** A hot sample in memory that can be written to an audio file in the background. Reads deliver
    floats. */
class SampleMemoryReadWriter : public juce::AudioFormatReader, public Cachable
{
public:
    /** Called once on the writing thread with (user data, this reader, error text: empty on
        success, "Error while writing." on failure). */
    using Completion = void (*) (void* userData, SampleMemoryReadWriter* reader, const juce::String& errorText);

    SampleMemoryReadWriter();
    ~SampleMemoryReadWriter() override;

    /** Writes the whole sample to output in the format the text ends with ("wav", "aif", "ogg",
        "flac"). False (output not taken, completion never called) for any other text or when the
        format gives no writer. Otherwise the output belongs to the writer, which closes it. */
    virtual bool startWriting (juce::OutputStream* output, const juce::String& format, double rate, int channels,
                               int bitsPerSample, Completion completion, void* userData);

    virtual juce::Range<double> getLoadedRange (bool& complete) const = 0;
    virtual juce::Range<std::int64_t> getLoadedSampleRange() const = 0;
    virtual std::int64_t getCacheSize() const = 0;

    /** One step of writing; false when finished. Writing thread. */
    bool writeNextBlock();

    /** Reads for writing go through this reader (the asynchronous reader above this one, whose
        lock keeps them apart from the other reads). Set before writing starts. */
    void setReaderForWriting (juce::AudioFormatReader* reader) noexcept { readerForWriting = reader; }

    std::int64_t getWritten() const noexcept { return written; }

    /** Leaves the writing thread's list, returning after a block being written has finished.
        Derived destructors call it first, and so does the owner of the reader set for writing
        before that reader goes. */
    void stopWriting();

private:
    bool loadNextBlock() override { return writeNextBlock(); }

    std::int64_t written = 0;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::OutputStream* output = nullptr;
    juce::String errorText;
    Completion completion = nullptr;
    void* completionUserData = nullptr;
    juce::AudioFormatReader* readerForWriting = nullptr;
    bool writingRegistered = false;
};

/** A region of a deck's track, converted to the sampler's rate and optionally shifted by whole
    semitones, copied in 16 bits by the shared loading thread. Playable at once: the part not
    copied yet is read from the deck's reader along the path the copy is made on. Holds one
    reference on the deck's reader until the copy is complete.

    Audio-thread reads serve the uncopied part from the deck's reader only when that reader is in
    memory and nothing else is using the read path at that moment; otherwise that part reads as
    zeros (and false) until the loading thread has copied it. Construct and destroy on the message
    thread. */
class SampleMemoryReadWriterFromReader : public SampleMemoryReadWriter,
                                         public MemoryReadable,
                                         private juce::AsyncUpdater
{
public:
    static constexpr int readBlock = 2048;
    static constexpr int loadBlock = 65536;
    static constexpr int shiftedLoadBlock = 4096;

    using PitchShifterFactory = std::function<std::unique_ptr<SampleMemoryPitchShifter> (int semitones, double rate,
                                                                                         int blockSize)>;
    /** The pitch-shifting engine; without one, samples are made without their key shift. */
    static void setPitchShifterFactory (PitchShifterFactory factory);

    /** The region [sourceStart, sourceStart + sourceCount) of source (an extended reader of the
        media format manager) at rate. An invalid region, an unknown source or a copy that cannot
        be allocated gives a sample of length 0 that loads nothing. */
    SampleMemoryReadWriterFromReader (juce::AudioFormatReader* source, std::int64_t sourceStart,
                                      std::int64_t sourceCount, double rate, int semitones);
    ~SampleMemoryReadWriterFromReader() override;

    bool loadNextBlock() override;
    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset, juce::int64 start,
                      int count) override;
    bool readFromMemory (int* const* destinations, int numDestinations, int destinationOffset, std::int64_t start,
                         int count) noexcept ZINDO_REALTIME override;
    bool isStillLoading() const noexcept override;

    juce::Range<double> getLoadedRange (bool& complete) const override;
    juce::Range<std::int64_t> getLoadedSampleRange() const override;
    std::int64_t getCacheSize() const override;

    std::int64_t getLoadedCount() const noexcept { return loaded.load (std::memory_order_acquire); }
    /** Whether the deck's reader is still held (until the copy is complete). Message thread. */
    bool holdsSource() const noexcept { return sourceHeld.load(); }
    /** Reads of the uncopied part served from the deck's reader so far. */
    int getSourceReads() const noexcept { return sourceReads.load(); }

private:
    class SourceView;

    void handleAsyncUpdate() override;
    bool readUncopied (int* const* destinations, int numDestinations, int destinationOffset, std::int64_t position,
                       int count, bool realtime) noexcept;
    void giveSourceBack();

    ExtendedAudioFormatReader* source = nullptr;
    std::atomic<bool> sourceHeld { false };
    std::int64_t sourceStart = 0;
    std::int64_t sourceCount = 0;
    std::int64_t targetStart = 0;
    int semitones = 0;
    double rate = 0.0;
    std::unique_ptr<CachedAudioSampleBuffer> copy;
    std::int64_t countedBytes = 0;
    std::atomic<std::int64_t> loaded { 0 };
    bool registered = false;
    std::atomic<int> sourceReads { 0 };

    // The read path (uncopied part): guarded by readPathLock, which the audio thread only tries.
    juce::SpinLock readPathLock;
    std::unique_ptr<SourceView> readView;
    std::unique_ptr<juce::AudioFormatReaderSource> readSource;
    std::unique_ptr<PositionableResamplingAudioSource> readResampler;
    std::unique_ptr<SampleMemoryPitchShifter> readStretcher;
    juce::AudioBuffer<float> readInput, readOutput;

    // The load path: loading thread only.
    std::unique_ptr<juce::AudioFormatReaderSource> loadSource;
    std::unique_ptr<PositionableResamplingAudioSource> loadResampler;
    std::unique_ptr<SampleMemoryPitchShifter> loadStretcher;
    juce::AudioBuffer<float> loadInput, loadOutput;
    int loadBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (SampleMemoryReadWriterFromReader)
};

/** The extended reader a hot sample is handed out as (in memory, always complete in length). */
class ExtendedSampleMemoryReadWriter : public ExtendedAudioFormatReader
{
public:
    explicit ExtendedSampleMemoryReadWriter (SampleMemoryReadWriter* memory);
    /** Stops a write in progress first: it reads through the asynchronous reader, which goes
        before the sample memory it wraps. */
    ~ExtendedSampleMemoryReadWriter() override;

    juce::Range<double> getLoadedRange (bool& complete) const override;
    juce::Range<std::int64_t> getLoadedSampleRange() const override;
    std::int64_t getCacheSize() const override;

    SampleMemoryReadWriter& getSampleMemory() const noexcept;
};

/** The one thread that writes every hot sample being saved, a block of each in turn. It deletes
    itself 5 seconds after its last item finished and is created again by the next addItem. */
class SharedSampleMemoryWritingThread final
    : public SharedBlockThread<SharedSampleMemoryWritingThread, SampleMemoryReadWriter>
{
private:
    friend class SharedBlockThread<SharedSampleMemoryWritingThread, SampleMemoryReadWriter>;
    SharedSampleMemoryWritingThread() : SharedBlockThread ("SharedSampleMemoryWritingThread") {}
    ~SharedSampleMemoryWritingThread() override { stopWorking(); }
    static bool step (SampleMemoryReadWriter& item) { return item.writeNextBlock(); }
};

} // namespace velqa
