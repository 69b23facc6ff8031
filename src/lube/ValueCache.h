#pragma once

#include "lube/Id.h"
#include "lube/Value.h"

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace lube
{

/** Values kept by id in the order they were stored: storing an id that is present replaces its
    value and makes it the newest; storing a new id when the cache already holds its capacity
    first drops the purge count of oldest entries. Look-ups change no order.

    Not copyable; one thread at a time (the owner locks when it shares it). */
class ValueCache
{
public:
    /** A purge count of 0 is taken as 1, so the cache never grows past its capacity. */
    ValueCache (std::size_t capacity, std::size_t purgeCount) : maxEntries (capacity), purge (purgeCount > 0 ? purgeCount : 1) {}
    virtual ~ValueCache() = default;

    ValueCache (const ValueCache&) = delete;
    ValueCache& operator= (const ValueCache&) = delete;

    void store (Id id, const Value& value)
    {
        if (const auto found = entries.find (id); found != entries.end())
        {
            order.erase (found->second);
            entries.erase (found);
        }
        else if (order.size() >= maxEntries)
        {
            for (std::size_t i = 0; i < purge && ! order.empty(); ++i)
            {
                entries.erase (order.front().first);
                order.pop_front();
            }
        }

        order.emplace_back (id, value);
        entries.emplace (id, std::prev (order.end()));
    }

    /** False, and the value untouched, when the id has no entry. */
    bool find (Id id, Value& value) const
    {
        const auto found = entries.find (id);

        if (found == entries.end())
            return false;

        value = found->second->second;
        return true;
    }

    bool contains (Id id) const { return entries.find (id) != entries.end(); }

    void remove (Id id)
    {
        if (const auto found = entries.find (id); found != entries.end())
        {
            order.erase (found->second);
            entries.erase (found);
        }
    }

    void clear()
    {
        entries.clear();
        order.clear();
    }

    std::size_t size() const noexcept { return order.size(); }
    std::size_t getCapacity() const noexcept { return maxEntries; }
    std::size_t getPurgeCount() const noexcept { return purge; }

private:
    using Entry = std::pair<Id, Value>;

    std::size_t maxEntries;
    std::size_t purge;
    std::list<Entry> order;   // oldest first
    std::map<Id, std::list<Entry>::iterator> entries;
};

} // namespace lube
