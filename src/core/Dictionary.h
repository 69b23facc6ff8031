#pragma once

#include "core/Ref.h"

#include <cstdint>
#include <map>
#include <vector>

namespace core
{

/** Reference-counted objects registered under a text key and a number, found by either and
    walked in registration order. A later object under a key or number that is taken is the one
    found. The dictionary holds one reference per object.

    Not copyable. One thread at a time. */
template <class T, class Text>
class Dictionary
{
public:
    Dictionary() = default;
    Dictionary (const Dictionary&) = delete;
    Dictionary& operator= (const Dictionary&) = delete;

    void add (const Text& key, std::int64_t number, T* object)
    {
        if (object == nullptr)
            return;

        objects.emplace_back (object);
        byKey[key] = object;
        byNumber[number] = object;
    }

    Ref<T> getByKey (const Text& key) const
    {
        const auto found = byKey.find (key);
        return found != byKey.end() ? Ref<T> (found->second) : Ref<T>();
    }

    Ref<T> getByNumber (std::int64_t number) const
    {
        const auto found = byNumber.find (number);
        return found != byNumber.end() ? Ref<T> (found->second) : Ref<T>();
    }

    std::size_t size() const noexcept { return objects.size(); }
    /** In registration order. */
    const std::vector<Ref<T>>& getObjects() const noexcept { return objects; }

private:
    std::vector<Ref<T>> objects;
    std::map<Text, T*> byKey;
    std::map<std::int64_t, T*> byNumber;
};

} // namespace core
