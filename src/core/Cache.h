#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace core
{

/** A map from key to value that keeps at most about capacity entries: storing a new key puts
    its entry first in the recency list, and once the count exceeds the capacity up to
    purgeCount of the oldest entries go. Storing under a present key replaces its value in
    place; look-ups do not change an entry's age.

    Not copyable. One thread at a time. */
template <class Key, class Value>
class Cache
{
public:
    /** A purge count of 0 is taken as 1, so the cache never grows without bound. */
    Cache (std::size_t capacity, std::size_t purgeCount) : maxEntries (capacity), purge (purgeCount > 0 ? purgeCount : 1) {}

    Cache (const Cache&) = delete;
    Cache& operator= (const Cache&) = delete;

    void set (const Key& key, Value value)
    {
        if (auto found = entries.find (key); found != entries.end())
        {
            found->second->second = std::move (value);
            return;
        }

        recency.emplace_front (key, std::move (value));
        entries.emplace (key, recency.begin());

        if (recency.size() > maxEntries)
            for (std::size_t i = 0; i < purge && ! recency.empty(); ++i)
            {
                entries.erase (recency.back().first);
                recency.pop_back();
            }
    }

    bool contains (const Key& key) const { return entries.find (key) != entries.end(); }

    /** The stored value, or null. */
    const Value* get (const Key& key) const
    {
        const auto found = entries.find (key);
        return found != entries.end() ? &found->second->second : nullptr;
    }

    void remove (const Key& key)
    {
        if (auto found = entries.find (key); found != entries.end())
        {
            recency.erase (found->second);
            entries.erase (found);
        }
    }

    void clear()
    {
        entries.clear();
        recency.clear();
    }

    std::size_t size() const noexcept { return recency.size(); }
    std::size_t getCapacity() const noexcept { return maxEntries; }
    std::size_t getPurgeCount() const noexcept { return purge; }

private:
    using Entry = std::pair<Key, Value>;

    std::size_t maxEntries;
    std::size_t purge;
    std::list<Entry> recency;
    std::map<Key, typename std::list<Entry>::iterator> entries;
};

} // namespace core
