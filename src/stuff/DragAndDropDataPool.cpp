#include "stuff/DragAndDropDataPool.h"

#include "core/ProcessSingleton.h"
#include "vice/FileUtilities.h"

#include <algorithm>

namespace stuff
{

namespace
{
core::ProcessSingleton<DragAndDropDataPool> instance;
} // namespace

DragAndDropDataPool::DragAndDropDataPool() = default;

DragAndDropDataPool::~DragAndDropDataPool()
{
    instance.forget (this);
}

DragAndDropDataPool* DragAndDropDataPool::getInstance()
{
    return instance.get();
}

juce::String DragAndDropDataPool::add (const lube::Value& value)
{
    if (static_cast<int> (order.size()) >= capacity)
    {
        values.erase (order.front());
        order.erase (order.begin());
    }

    for (;;)
    {
        auto key = vice::makeRandomKey();

        if (values.emplace (key, value).second)
        {
            order.push_back (key);
            return key;
        }
    }
}

lube::Value DragAndDropDataPool::get (const juce::String& key) const
{
    const auto found = values.find (key);
    return found != values.end() ? found->second : lube::Value();
}

void DragAndDropDataPool::set (const juce::String& key, const lube::Value& value)
{
    remove (key);
    values[key] = value;
    order.push_back (key);
}

void DragAndDropDataPool::remove (const juce::String& key)
{
    const auto found = std::find (order.begin(), order.end(), key);

    if (found == order.end())
        return;

    order.erase (found);
    values.erase (key);
}

void DragAndDropDataPool::appendToKey (const juce::String& key, const juce::String& suffix)
{
    const auto stored = values.find (key);

    if (stored == values.end() || suffix.isEmpty())
        return;

    const auto value = stored->second;
    const auto longer = key + suffix;

    // The renamed entry must stay the only one of its key.
    remove (longer);

    values.erase (key);
    values[longer] = value;

    if (const auto found = std::find (order.begin(), order.end(), key); found != order.end())
        *found = longer;
}

} // namespace stuff
