#pragma once

#include "lube/Value.h"

#include <juce_core/juce_core.h>

#include <map>

namespace stuff
{

/** Values that drags between the program's views refer to by key (the video track a deck shows
    is kept under "cloneVideoPlayerA" and "cloneVideoPlayerB"). So far a plain keyed store; the
    drag sources that read it come with the browsing views. Message thread. */
class DragAndDropDataPool
{
public:
    static DragAndDropDataPool& getInstance();

    void set (const juce::String& key, const lube::Value& value) { values[key] = value; }
    void remove (const juce::String& key) { values.erase (key); }
    bool contains (const juce::String& key) const { return values.count (key) != 0; }
    /** The undefined value for a key without one. */
    lube::Value get (const juce::String& key) const;

private:
    std::map<juce::String, lube::Value> values;
};

} // namespace stuff
