#pragma once

#include "ControlMessage.h"

#include <deque>
#include <functional>
#include <mutex>

namespace video
{

/** The double buffer between the threads that post control messages and the render thread that
    applies them. Posting appends a copy to the receiving queue; draining swaps the receiving and
    the draining queue and hands every message of the draining one to a handler, in posting
    order. A short lock covers each append and the swap, so that an append never overlaps another
    one or the swap (an unguarded swap could lose a message, or add it to the queue being
    drained). The handler runs outside that lock: posting goes on while a batch is applied.

    `post` from any thread; `drain` from one thread at a time (the render
    thread); `clear` when no drain runs. Not copyable. */
class ControlMessageQueue
{
public:
    ControlMessageQueue() = default;

    void post (const ControlMessage& message);

    /** Hands every message posted before the call to the handler, oldest first, and answers
        whether any call returned true. */
    bool drain (const std::function<bool (const ControlMessage&)>& handler);

    /** Destroys every message in both queues. */
    void clear();

    bool isEmpty() const;

private:
    mutable std::mutex lock;
    std::deque<ControlMessage> first, second;
    std::deque<ControlMessage>* receiving = &first;
    std::deque<ControlMessage>* draining = &second;

    JUCE_DECLARE_NON_COPYABLE (ControlMessageQueue)
};

} // namespace video
