#include "ControlMessageQueue.h"

namespace video
{

void ControlMessageQueue::post (const ControlMessage& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    receiving->push_back (message);
}

bool ControlMessageQueue::drain (const std::function<bool (const ControlMessage&)>& handler)
{
    std::deque<ControlMessage>* batch = nullptr;

    {
        const std::lock_guard<std::mutex> guard (lock);
        std::swap (receiving, draining);
        batch = draining;
    }

    bool changed = false;

    // Only this thread touches the draining queue until the next swap.
    while (! batch->empty())
    {
        const ControlMessage message (batch->front());
        batch->pop_front();
        changed = handler (message) || changed;
    }

    return changed;
}

void ControlMessageQueue::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    first.clear();
    second.clear();
}

bool ControlMessageQueue::isEmpty() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return first.empty() && second.empty();
}

} // namespace video
