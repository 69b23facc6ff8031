#pragma once

#include "core/Ref.h"

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace core
{

/** The storage of a Registry: reference-counted objects in order of registration, found by
    position, by key and by a numeric id that the caller chooses. Only the queue holds
    references; the look-up maps hold plain pointers into it, so an object stays alive at least
    as long as it is registered.

    An object is registered once. Registering a second object under a key or id that is taken
    makes the look-up answer the newer one; removing the older one then leaves the newer one's
    entry alone.

    Not copyable. Message thread only: nothing is locked. */
template <class T, class Key, class Id>
class RegistryStorage
{
public:
    /** The answer of add when nothing was added (a null object). */
    static constexpr std::size_t invalidPosition = static_cast<std::size_t> (-1);

    RegistryStorage() = default;
    RegistryStorage (const RegistryStorage&) = delete;
    RegistryStorage& operator= (const RegistryStorage&) = delete;

    /** Releases the objects in order of registration, after the maps are gone, so that a
        destructor that looks into the registry finds nothing half-removed. */
    ~RegistryStorage()
    {
        clearMaps();

        while (! objects.empty())
            objects.pop_front();
    }

    /** Appends the object under a key and an id, taking a reference; answers its position. */
    std::size_t addWithKey (const Key& key, Id id, T* object)
    {
        if (object == nullptr)
            return invalidPosition;

        const auto position = append (id, object);
        keyToObject[key] = object;
        objectToKey[object] = key;
        return position;
    }

    /** Appends the object under an id only, taking a reference; answers its position. */
    std::size_t addWithId (Id id, T* object)
    {
        if (object == nullptr)
            return invalidPosition;

        const auto position = append (id, object);
        objectToPosition[object] = position;
        return position;
    }

    Ref<T> getByKey (const Key& key) const
    {
        const auto it = keyToObject.find (key);
        return it != keyToObject.end() ? Ref<T> (it->second) : Ref<T>();
    }

    Ref<T> getById (Id id) const
    {
        const auto it = idToObject.find (id);
        return it != idToObject.end() ? Ref<T> (it->second) : Ref<T>();
    }

    /** Null when the position is not below the count. */
    Ref<T> getAt (std::size_t position) const
    {
        return position < objects.size() ? objects[position] : Ref<T>();
    }

    std::size_t getCount() const noexcept { return objects.size(); }

    bool contains (const T* object) const { return members.find (object) != members.end(); }

    /** Fills the list with the keys in ascending order, replacing what it held. */
    void getKeys (std::vector<Key>& keys) const
    {
        keys.clear();
        keys.reserve (keyToObject.size());

        for (const auto& entry : keyToObject)
            keys.push_back (entry.first);
    }

    /** Forgets the object and drops the registry's reference, which deletes the object when it
        was the last. Later objects move down one position. Unknown objects are ignored. */
    void remove (T* object)
    {
        if (! contains (object))
            return;

        eraseId (object);
        eraseKey (object);
        members.erase (object);

        Ref<T> released;

        if (const auto position = findPosition (object); position < objects.size())
        {
            released = std::move (objects[position]);
            objects.erase (objects.begin() + static_cast<std::ptrdiff_t> (position));
        }

        // Every position behind the removed one has shifted.
        objectToPosition.clear();
    }

private:
    std::size_t append (Id id, T* object)
    {
        objects.emplace_back (object);
        members.insert (object);
        idToObject[id] = object;
        objectToId[object] = id;
        return objects.size() - 1;
    }

    void eraseId (const T* object)
    {
        if (auto it = objectToId.find (object); it != objectToId.end())
        {
            if (auto byId = idToObject.find (it->second); byId != idToObject.end() && byId->second == object)
                idToObject.erase (byId);

            objectToId.erase (it);
        }
    }

    void eraseKey (const T* object)
    {
        if (auto it = objectToKey.find (object); it != objectToKey.end())
        {
            if (auto byKey = keyToObject.find (it->second); byKey != keyToObject.end() && byKey->second == object)
                keyToObject.erase (byKey);

            objectToKey.erase (it);
        }
    }

    std::size_t findPosition (const T* object) const
    {
        if (auto it = objectToPosition.find (object); it != objectToPosition.end())
            return it->second;

        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i].get() == object)
                return i;

        return invalidPosition;
    }

    void clearMaps()
    {
        objectToPosition.clear();
        keyToObject.clear();
        objectToKey.clear();
        idToObject.clear();
        objectToId.clear();
        members.clear();
    }

    std::deque<Ref<T>> objects;
    std::set<const T*> members;
    std::map<Id, T*> idToObject;
    std::map<const T*, Id> objectToId;
    std::map<Key, T*> keyToObject;
    std::map<const T*, Key> objectToKey;
    std::map<const T*, std::size_t> objectToPosition;
};

/** An ordered registry of reference-counted objects: repository schemes by name, repositories
    by root, controller mappings by device name. A subclass adds its own look-ups on top of the
    storage's; it is deleted through this base. */
template <class T, class Key, class Id>
class Registry : public RegistryStorage<T, Key, Id>
{
public:
    virtual ~Registry() = default;
};

} // namespace core
