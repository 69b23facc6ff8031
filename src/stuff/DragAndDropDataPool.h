#pragma once

#include "lube/Value.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace stuff
{

/** What a drag inside the program carries besides its description text: the source stores the
    dragged value (the address of the selected rows, say) and drags the key it gets back; the
    drop target reads the value back with the description.

    A description can also come from another program (a text dropped from outside). It is only
    ever looked up here as a key, never read as a path or an address: a text that is no key
    gives the empty value.

    At most capacity values are added: the oldest goes first, so a description stays valid for
    the next 99 drags. Keys are random texts of 10 to 29 letters "a" to "y".

    One program-wide pool, created on first use under its own lock and deleted with JUCE's
    DeletedAtShutdown objects; used on the message thread. */
class DragAndDropDataPool : public juce::DeletedAtShutdown
{
public:
    static constexpr int capacity = 100;

    /** A pool of its own (the program uses getInstance). */
    DragAndDropDataPool();
    ~DragAndDropDataPool() override;

    static DragAndDropDataPool* getInstance();

    /** Stores the value under a new key, first dropping the oldest value when the pool is
        full, and answers the key. */
    juce::String add (const lube::Value& value);

    /** The value stored under the key, or the empty value. */
    lube::Value get (const juce::String& key) const;

    /** Stores the value under the key, replacing a value held there, as the newest one; the
        pool may grow beyond its capacity this way. */
    void set (const juce::String& key, const lube::Value& value);

    void remove (const juce::String& key);

    /** Renames the key to key + suffix, keeping its value and its age (details a drag source
        appends for targets that read only the description). A value held under the longer key
        before is replaced. Nothing when the key is not stored or the suffix is empty. */
    void appendToKey (const juce::String& key, const juce::String& suffix);

    int size() const noexcept { return static_cast<int> (order.size()); }

private:
    std::map<juce::String, lube::Value> values;
    /** The keys, oldest first. */
    std::vector<juce::String> order;

    JUCE_DECLARE_NON_COPYABLE (DragAndDropDataPool)
};

} // namespace stuff
