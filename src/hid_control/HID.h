#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace hid_control
{
class HIDListenerRegistry;

namespace HID
{

/** An open HID device and its queued report writer. The device's JUCE thread is the writer: it
    writes the batches the message thread queues, so that the message thread never waits for
    USB. Reports are coalesced by kind (byte 1): while the writer is busy, a newer batch of a
    kind replaces the waiting one in place; a batch the writer has taken is written whole.
    Not copyable. */
class Device : public juce::Thread
{
public:
    /** One queued output report. */
    struct PendingMessage
    {
        std::vector<std::uint8_t> bytes;
    };

    /** Reports that reach the writer together and in order; keyed by byte 1 of the first. */
    struct Batch
    {
        std::vector<PendingMessage> reports;
        int key() const noexcept { return reports.empty() || reports.front().bytes.size() < 2 ? 0 : reports.front().bytes[1]; }
    };

    ~Device() override;

    /** Message thread. Opens a batch whose first report is a copy of the bytes; false, and
        nothing queued, while a batch is open. */
    bool beginBatch (const std::uint8_t* bytes, int length);
    /** Message thread. Copies the report: appended to the open batch, or queued at once as a
        batch of its own. Always true. */
    bool send (const std::uint8_t* bytes, int length);
    /** Message thread. Queues the open batch; nothing when none is open. */
    void endBatch();

    /** Message thread. Stops the writer; with flush, the calling thread then writes every report
        still queued (taken ones first, then pending ones), else they are dropped. Never cancels
        the writer: one slow to stop is waited for, with a trace line. */
    void stop (bool flush);

    /** Writes one report now: false when it is longer than the output report length, when the
        device cannot be written or the write is short. Writer thread, or stop's caller. */
    virtual bool write (const std::uint8_t* bytes, int length) = 0;

    std::uint16_t vendorId = 0, productId = 0, versionNumber = 0;
    int inputReportLength = 0, outputReportLength = 0;

    /** The device path, lower-cased; compare with matchesPath. */
    const juce::String& getPath() const noexcept { return path; }
    bool matchesPath (const juce::String& other) const noexcept { return path.equalsIgnoreCase (other); }

    /** How many batches wait for the writer now (coalescing keeps it to one per kind). */
    int getPendingBatchCount() const;
    /** Batches queued and not yet written (waiting or being written). */
    int getUnwrittenBatchCount() const noexcept { return unwritten.load(); }

protected:
    explicit Device (const juce::String& devicePath);

    void run() override;

private:
    void enqueue (Batch batch);
    void writeBatch (Batch& batch);

    juce::String path;
    std::deque<Batch> pendingQueue, takenQueue;
    Batch openBatch;
    bool batchOpen = false;
    juce::CriticalSection queueLock;
    std::atomic<bool> flushOnStop { false };
    std::atomic<int> unwritten { 0 };

    JUCE_DECLARE_NON_COPYABLE (Device)
};

} // namespace HID
} // namespace hid_control
