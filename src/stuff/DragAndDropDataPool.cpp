#include "stuff/DragAndDropDataPool.h"

namespace stuff
{

DragAndDropDataPool& DragAndDropDataPool::getInstance()
{
    static DragAndDropDataPool pool;
    return pool;
}

lube::Value DragAndDropDataPool::get (const juce::String& key) const
{
    const auto found = values.find (key);
    return found != values.end() ? found->second : lube::Value();
}

} // namespace stuff
