#pragma once

#include "rec/AudioSink.h"
#include "rec/AsynchronousOutputStream.h"
#include "rec/RecordingFileNaming.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace rec
{

/** One file being recorded for one channel: its stream (opened at start) and, from the first
    written block on, the format writer that owns the stream through an asynchronous stream. */
struct RecordingOutput
{
    juce::String tag;
    int writerIndex = 0;
    juce::File file;
    std::unique_ptr<juce::FileOutputStream> stream;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    AsynchronousOutputStream* asyncStream = nullptr;
    std::shared_ptr<std::atomic<bool>> writeFailed;
    bool failureReported = false;
    /** Samples written since the header was last brought up to date. */
    juce::int64 samplesSinceHeader = 0;
};

/** The "Recorder" thread: takes the recorder channels out of the ring in blocks of 16384
    samples, decides about auto start, converts the samples to 16 bits and hands them to one
    format writer per recorded channel, whose bytes the shared writing thread puts on disk.

    Every headerRefreshSeconds of audio each writer brings its file's header up to date (WAV
    and AIFF), so that after a crash the file is whole up to those last seconds. When a format
    refuses a block although the disk took everything before (AIFF's size limit), the channel's
    file is completed and the recording goes on in a new file, named by the same rules, with
    that block: nothing is lost, and getContinuations() says which file went on in which.

    The block holds the twelve recorder channels as stereo pairs: 0 deck A, 1 deck B, 2 master
    mix, 3 deck C, 4 deck D, 5 auxiliary input; the pair number is also the writer index. The
    channels of the recorder's "recInput" bits are A 1, B 2, mix 4, C 8, D 16, aux 32.

    Created on first use (getInstance) and deleted by the recorder (deleteInstance); tests may
    build their own. Every operation belongs to the message thread unless it says otherwise; it
    reports its state changes as change messages. Not copyable. */
class RecorderThread : public juce::ChangeBroadcaster, public BufferingAudioSinkThread
{
public:
    static constexpr int blockSize = 0x4000;
    static constexpr int ringSize = 0x20000;
    static constexpr int numChannels = 12;
    static constexpr int numWriters = 6;
    static constexpr double headerRefreshSeconds = 2.0;
    /** Below this much free space (after a 1 KiB reserve) the recording pauses itself. */
    static constexpr juce::int64 minimumFreeSpace = 1048576;

    /** Bytes free on the volume of a folder. */
    using FreeSpaceQuery = std::function<juce::int64 (const juce::File&)>;

    RecorderThread();
    ~RecorderThread() override;

    static RecorderThread* getInstance();
    static RecorderThread* getInstanceWithoutCreating();
    static void deleteInstance();

    /** Opens a file for every requested channel that is not yet recorded and closes the
        channels no longer requested; a channel already recorded goes on in the same file. The
        format replaces the kept one when given (WAV when none was ever given). False when the
        folder cannot be created, a file cannot be opened or no channel is requested. The ring
        gets its room here or at beginTaking (blocks pushed before are dropped) and gives it
        back when the outputs close with the thread stopped. */
    bool startWriting (std::unique_ptr<juce::AudioFormat> format, int inputs);

    void setPaused (bool shouldPause);
    bool isPaused() const noexcept { return paused.load (std::memory_order_acquire); }

    /** While armed: stops waiting and writes from the next block on. */
    void resumeNow();

    void closeOutputs (int writerIndex);
    void closeAllOutputs();

    /** Stops taking blocks, ends the thread and writes what is left in the ring: the tail of a
        recording is kept. The outputs stay open. On the calling thread: for a thread that is
        not running, and for tests. */
    void stopAndDrain();

    /** Ends the recording on the recording thread itself, so that the message thread never
        waits for the disk: it stops taking blocks, writes what the ring still holds, completes
        every file (what the writing queue still holds included) and ends; then hasFinished()
        turns true and a change message goes out. The file paths stay until closeAllOutputs.
        Message thread, with the thread running. */
    void finishOnThread();
    bool isFinishing() const noexcept { return finishRequested.load(); }
    bool hasFinished() const noexcept { return finished.load(); }

    /** Empties the ring, forgets an earlier trigger and takes blocks again; before the thread
        starts. */
    void beginTaking();

    /** Blocks lost since the last beginTaking: the ring fills and drops while nobody records,
        which is no loss of the recording. Any thread. */
    int getBlocksLostWhileTaking() const noexcept { return getDroppedBlocks() - dropsBeforeTaking.load(); }

    /** The six current file paths in writer-index order (empty where none). */
    juce::StringArray getFilePaths() const;

    /** A file the format would not let grow, and the file the recording went on in. */
    struct Continuation
    {
        juce::String full, next;
    };

    /** Every file of this recording that was completed and went on in a next one, oldest first
        (kept until the next recording starts). */
    std::vector<Continuation> getContinuations() const;

    /** Full paths of the files of this recording whose writing failed (kept until the next
        recording starts); they stay on disk with what was written before the failure. */
    juce::StringArray getFailedFiles() const;

    void setFormat (std::unique_ptr<juce::AudioFormat> format);
    juce::AudioFormat* getFormat() const noexcept { return format.get(); }
    void setQuality (int quality) noexcept { qualityNumber.store (quality); }
    int getQuality() const noexcept { return qualityNumber.load(); }
    void setSampleRate (double rate) noexcept { sampleRate.store (rate); }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    void setAutoStart (bool on) noexcept { autoStart.store (on); }
    bool isAutoStart() const noexcept { return autoStart.load(); }

    /** Enables the level trigger of channel "A" to "D" or "aux". */
    void setExternal (const juce::String& channel, bool external);

    void setBaseFolder (const juce::File& folder);
    juce::File getBaseFolder() const;
    void setNamingPattern (const juce::String& pattern);
    juce::String getNamingPattern() const;

    int getInputs() const noexcept { return inputs; }
    juce::int64 getRecordedSamples() const noexcept { return recordedSamples.load(); }
    double getElapsedSeconds() const noexcept { return elapsed.load(); }

    /** Replaces the free-space query (statfs on the folder's volume by default). Before the
        thread starts. */
    void setFreeSpaceQuery (FreeSpaceQuery query);

    /** Any thread. */
    bool isActiveAndRunning() const { return isThreadRunning(); }

protected:
    void processBufferedBlock (const juce::AudioBuffer<float>& block, int numSamples) override;
    void overrun() noexcept ZINDO_REALTIME override {}
    void threadEnding() override;

private:
    void recordLoop (const juce::AudioBuffer<float>& block, int numSamples);
    bool blockTriggers (const juce::AudioBuffer<float>& block, int numSamples) const;
    void createWriter (RecordingOutput& output);
    void closeOutputsLocked (std::vector<std::unique_ptr<RecordingOutput>>& list);
    bool noteFailure (RecordingOutput& output);
    bool continueInNextFile (RecordingOutput& full, std::unique_ptr<RecordingOutput>& replaced, const int** words,
                             int numSamples);
    void setPausedFromThread (bool shouldPause);
    int slotOfChannel (int recorderChannel) const;

    std::unique_ptr<juce::AudioFormat> format;
    std::atomic<int> qualityNumber { 3 };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<juce::int64> recordedSamples { 0 };
    std::atomic<double> elapsed { 0.0 };
    std::array<std::vector<std::unique_ptr<RecordingOutput>>, numWriters> outputs;
    std::array<juce::String, numWriters> filePaths;
    juce::StringArray failedFiles;
    std::vector<Continuation> continuations;
    std::atomic<bool> paused { false };
    std::atomic<bool> finishRequested { false }, finished { false };
    int inputs = 0;
    std::array<std::atomic<bool>, 5> external {};
    std::atomic<bool> autoStart { false };
    juce::File baseFolder;
    NamingDescriptor naming;
    FreeSpaceQuery freeSpaceQuery;
    std::atomic<juce::int64> freeSpace { 0 };
    int tracedDrops = 0;
    std::atomic<int> dropsBeforeTaking { 0 };
    std::vector<int> converted[2];
    // Guards the outputs, their writers, the kept format, the file paths and the failed
    // files: the recording thread holds it while it writes a block.
    mutable juce::CriticalSection writersLock;
    mutable juce::CriticalSection settingsLock;

    JUCE_DECLARE_NON_COPYABLE (RecorderThread)
};

/** The recorder's audio callback: the session processor hands it the twelve recorder channels
    every block. audioDeviceIOCallbackWithContext runs on the audio thread: it copies the block
    into the recording thread's ring (no allocation, no lock wait) and counts the recorded
    samples. The outputs are not used. Not copyable. */
class RecorderCallback : public juce::AudioIODeviceCallback
{
public:
    explicit RecorderCallback (RecorderThread& thread);

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) ZINDO_REALTIME override;

    /** Prepares the sink; null behaves as audioDeviceStopped. */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String&) override {}

    /** Prepares without a device: what audioDeviceAboutToStart does with one. */
    void prepare (double deviceSampleRate);

    juce::int64 getRecordedSamples() const noexcept { return recordedSamples.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    /** Whether the blocks handed over are kept: while the recording thread runs (a recording,
        or one waiting for its start). Any thread. */
    bool isTaking() const noexcept ZINDO_REALTIME { return thread.isThreadRunning(); }

private:
    RecorderThread& thread;
    std::atomic<juce::int64> recordedSamples { 0 };
    std::atomic<double> sampleRate { 44100.0 };

    JUCE_DECLARE_NON_COPYABLE (RecorderCallback)
};

} // namespace rec
