#include "control/ControlTable.h"

#include <algorithm>

namespace control
{

namespace
{
constexpr size_t reservedEntries = 64;

bool addressBefore (const std::pair<ControlAddress, int>& entry, const ControlAddress& address) noexcept
{
    return entry.first.compare (address);
}

bool addressAfter (const ControlAddress& address, const std::pair<ControlAddress, int>& entry) noexcept
{
    return address.compare (entry.first);
}

const std::vector<int>& indexesOf (const std::map<juce::String, std::vector<int>>& map, const juce::String& key)
{
    static const std::vector<int> none;
    const auto found = map.find (key);
    return found != map.end() ? found->second : none;
}
} // namespace

ControlTable::ControlTable()
{
    entries.reserve (reservedEntries);
    byAddress.reserve (reservedEntries);
}

void ControlTable::add (ControlDescription entry)
{
    entries.push_back (std::move (entry));
    index (size() - 1);
}

void ControlTable::index (int entryIndex)
{
    const auto& entry = entries[static_cast<size_t> (entryIndex)];

    const auto position = std::upper_bound (byAddress.begin(), byAddress.end(), entry.address, addressAfter);
    byAddress.insert (position, {entry.address, entryIndex});

    byCategory[entry.category].push_back (entryIndex);
    byGroup[entry.group].push_back (entryIndex);
}

int ControlTable::find (const ControlAddress& address) const
{
    const auto found = std::lower_bound (byAddress.begin(), byAddress.end(), address, addressBefore);
    if (found == byAddress.end() || !found->first.equals (address))
        return -1;
    return found->second;
}

int ControlTable::removeIf (const std::function<bool (const ControlDescription&)>& predicate)
{
    const auto kept = std::remove_if (entries.begin(), entries.end(), predicate);
    const auto removed = static_cast<int> (entries.end() - kept);
    entries.erase (kept, entries.end());

    if (removed > 0)
        rebuildIndexes();

    return removed;
}

void ControlTable::rebuildIndexes()
{
    byAddress.clear();
    byCategory.clear();
    byGroup.clear();

    for (int i = 0; i < size(); ++i)
        index (i);
}

const std::vector<int>& ControlTable::getEntriesOfCategory (const juce::String& category) const
{
    return indexesOf (byCategory, category);
}

const std::vector<int>& ControlTable::getEntriesOfGroup (const juce::String& group) const
{
    return indexesOf (byGroup, group);
}

std::vector<juce::String> ControlTable::getCategories() const
{
    std::vector<juce::String> categories;
    categories.reserve (byCategory.size());

    // The map's order is juce::String's operator<, the same order as a sorted list.
    for (const auto& [category, indexes] : byCategory)
        categories.push_back (category);

    return categories;
}

} // namespace control
