#include "pipes/Filter.h"

#include <algorithm>

namespace pipes
{

void AsyncFilterMessage::messageCallback()
{
    std::int32_t expected = 1;

    if (pending.compare_exchange_strong (expected, 0, std::memory_order_acq_rel))
        filter->invalidate();
}

Filter::Filter() : message (new AsyncFilterMessage (*this))
{
}

Filter::~Filter()
{
    message->pending.store (0, std::memory_order_release);
    message->filter = nullptr;
    message = nullptr;

    // Inputs that are members are gone by now and were forgotten in portDeleted; any other
    // port must stop calling a filter that no longer exists.
    for (auto* input : inputs)
        input->removeListener (this);
}

void Filter::invalidate()
{
    if (updating)
    {
        std::int32_t expected = 0;

        if (message->pending.compare_exchange_strong (expected, 1, std::memory_order_acq_rel))
            if (! message->post())
                message->pending.store (0, std::memory_order_release);

        return;
    }

    // A repeat still in the queue is superseded by this invalidation.
    message->pending.store (0, std::memory_order_release);
    dirty = true;

    for (auto* output : outputs)
        output->invalidate();
}

void Filter::update()
{
    if (! dirty)
        return;

    dirty = false;

    std::vector<ConnectionPortBase*> silenced;
    silenced.reserve (outputs.size());

    for (auto* output : outputs)
    {
        if (output->areNotificationsEnabled())
        {
            output->disableNotifications();
            silenced.push_back (output);
        }
    }

    updating = true;

    for (auto* input : inputs)
        input->update();

    process();
    updating = false;

    for (auto* output : silenced)
        output->enableNotifications();
}

void Filter::portChanged (ConnectionPortBase*)
{
    if (! dirty)
        invalidate();
}

void Filter::portDeleted (ConnectionPortBase* port)
{
    inputs.erase (std::remove (inputs.begin(), inputs.end(), port), inputs.end());
}

void Filter::addInput (ConnectionPortBase& input)
{
    if (std::find (inputs.begin(), inputs.end(), &input) != inputs.end())
        return;

    inputs.push_back (&input);
    input.addListener (this);
}

void Filter::addOutput (ConnectionPortBase& output)
{
    outputs.push_back (&output);
}

void Filter::removeOutput (ConnectionPortBase& output)
{
    outputs.erase (std::remove (outputs.begin(), outputs.end(), &output), outputs.end());
}

} // namespace pipes
