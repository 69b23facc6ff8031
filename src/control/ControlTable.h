#pragma once

#include "control/ControlDescription.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace control
{

/** The control table of a controllable object or of the control centre's registry: entries in
    registration order, found by address through a binary search, and listed by category or by
    group in registration order.

    Message thread only. */
class ControlTable
{
public:
    ControlTable();

    int size() const noexcept { return static_cast<int> (entries.size()); }
    bool isEmpty() const noexcept { return entries.empty(); }
    const std::vector<ControlDescription>& getEntries() const noexcept { return entries; }
    const ControlDescription& operator[] (int index) const { return entries[static_cast<size_t> (index)]; }
    ControlDescription& operator[] (int index) { return entries[static_cast<size_t> (index)]; }

    /** Appends an entry. */
    void add (ControlDescription entry);

    /** The index of the entry with exactly this address (the first registered when several
        share it); -1 when there is none. */
    int find (const ControlAddress& address) const;

    /** Removes the entries the predicate accepts; returns how many. */
    int removeIf (const std::function<bool (const ControlDescription&)>& predicate);

    /** The indexes of the entries of a category or a group, in registration order. */
    const std::vector<int>& getEntriesOfCategory (const juce::String& category) const;
    const std::vector<int>& getEntriesOfGroup (const juce::String& group) const;

    /** The distinct categories, sorted. */
    std::vector<juce::String> getCategories() const;

private:
    void index (int entryIndex);
    void rebuildIndexes();

    std::vector<ControlDescription> entries;
    // Sorted by address; equal addresses in registration order.
    std::vector<std::pair<ControlAddress, int>> byAddress;
    std::map<juce::String, std::vector<int>> byCategory;
    std::map<juce::String, std::vector<int>> byGroup;
};

} // namespace control
