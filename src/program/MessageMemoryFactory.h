#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <memory>

namespace program
{

/** Where the memory of the program's posted messages comes from.

    JUCE has no hook for the memory of its message objects, so the program routes its own
    message classes through this one (see PooledMessageBase); JUCE's internal messages keep
    using the heap. One factory is installed per process. It is entered from every thread that
    posts a message, so implementations are thread-safe. */
class MessageMemoryFactory
{
public:
    virtual ~MessageMemoryFactory() = default;

    /** A block of at least size bytes, aligned like the heap's. */
    virtual void* allocate (int size) = 0;

    /** Takes back a block that allocate handed out. */
    virtual void release (void* block) = 0;

    /** Gives back to the heap what is kept for later messages. */
    virtual void trim() = 0;
};

/** Installs the process-wide factory, which from now on provides the memory of every pooled
    message. Any factory installed before is deleted, so none of its messages may still exist.
    Call it before the message thread and the posting threads start. */
void installMessageMemoryFactory (std::unique_ptr<MessageMemoryFactory> factory);

/** The installed factory, or null. Any thread. */
MessageMemoryFactory* getMessageMemoryFactory() noexcept;

/** Deletes the installed factory. Queued messages are freed when JUCE's message manager is
    deleted, so call this only after JUCE has shut down: the factory must outlive every pooled
    message it provided. */
void deleteMessageMemoryFactory();

/** Memory for a pooled message of the given size: from the installed factory, or from the heap
    when none is installed. Each block records where it came from, so releaseMessageMemory gives
    it back to the same place even when the factory was installed in between. Any thread; throws
    std::bad_alloc when the heap is exhausted. */
void* allocateMessageMemory (std::size_t size);
void releaseMessageMemory (void* memory) noexcept;

/** The block size a pooled object of the given size asks the factory for: the object plus the
    record of the block's origin. Reserve these sizes at start for messages that real-time
    threads post, so that no new pool is made there. */
constexpr int getMessageBlockSize (std::size_t objectSize) noexcept
{
    return static_cast<int> (objectSize + alignof (std::max_align_t));
}

/** A JUCE message class whose objects take their memory from the installed message memory
    factory: derive a message from PooledMessage (a juce::Message, posted through a
    juce::MessageListener) or PooledCallbackMessage (a juce::CallbackMessage, posted with
    post()). The class must not be over-aligned. */
template <class Base>
class PooledMessageBase : public Base
{
public:
    using Base::Base;

    static void* operator new (std::size_t size) { return allocateMessageMemory (size); }
    static void operator delete (void* memory) noexcept { releaseMessageMemory (memory); }
};

using PooledMessage = PooledMessageBase<juce::Message>;
using PooledCallbackMessage = PooledMessageBase<juce::CallbackMessage>;

} // namespace program
