#pragma once

#include "mapping/Chip.h"
#include "midi/MidiDeviceLayer.h"
#include "midi/MidiEvent.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <memory>

namespace midi
{

/** The sending thread of one open MIDI output: messages queued on the message thread leave in
    order from a thread of its own, so that the message thread never waits for the system. A
    message the system refuses is offered again a few milliseconds later, before any later one;
    the queue keeps at most maximumPending messages, dropping the oldest.

    queue, getNumPending and dropPending on the message thread; the thread only sends. */
class MidiOutputSender final : private juce::Thread
{
public:
    static constexpr int retryIntervalMs = 5;
    static constexpr std::size_t maximumPending = 4096;

    /** Takes the output and starts sending. */
    explicit MidiOutputSender (std::unique_ptr<MidiDeviceLayer::Output> output);
    /** Stops the thread; what is still queued is dropped. */
    ~MidiOutputSender() override;

    void queue (const juce::MidiBuffer& buffer);
    /** Messages queued and not yet taken by the system. */
    std::size_t getNumPending() const;
    void dropPending();

private:
    void run() override;

    std::unique_ptr<MidiDeviceLayer::Output> output;
    mutable juce::CriticalSection lock;
    std::deque<juce::MidiMessage> pending;
    // Counts the drops, so that the thread never takes away a message queued after one.
    std::uint64_t generation = 0;
    juce::WaitableEvent wake;
};

/** Sends each MIDI buffer of "midiBuffer" to the output named on "midiOutput" while
    "enablingPin" is on (default off): through a sender thread of the output, or, for the name
    "KRELIX", to the tablet remote. Every change of the name or of "enablingPin" closes the open
    output and opens the one named; closing waits for the queued messages, checking at most
    closeChecks times closeCheckIntervalMs apart (about a second), then drops the rest. A name
    that no output has gives no output and no message.

    Message thread only; closing blocks it while messages leave. */
class MidiMessageInvoker final : public mapping::Chip
{
public:
    static constexpr int closeChecks = 1000;
    static constexpr int closeCheckIntervalMs = 1;
    static constexpr const char* tabletName = "KRELIX";

    MidiMessageInvoker();
    ~MidiMessageInvoker() override;

    void process (mapping::ChipPin& pin) override;

    MidiBufferPin& getMidiBufferPin() noexcept { return *midiBuffer; }
    mapping::StringPin& getMidiOutputPin() noexcept { return *midiOutput; }
    mapping::LogicPin& getEnablingPin() noexcept { return *enablingPin; }

    /** An output is open (not the tablet). */
    bool isOpen() const noexcept { return sender != nullptr; }
    bool sendsToTablet() const noexcept { return remote; }
    /** Messages the open output has not sent yet. */
    std::size_t getNumWaiting() const { return sender != nullptr ? sender->getNumPending() : 0; }

private:
    void reopen();
    void close();

    MidiBufferPin* midiBuffer;
    mapping::StringPin* midiOutput;
    mapping::LogicPin* enablingPin;
    std::unique_ptr<MidiOutputSender> sender;
    bool remote = false;
};

} // namespace midi
