#pragma once

#include <map>
#include <memory>
#include <vector>

namespace core
{

/** Creates objects of T by key. Message thread only. */
template <class T, class Key>
class Factory
{
public:
    virtual ~Factory() = default;

    /** A new object owned by the caller, or null when nothing can be made under this key. */
    virtual T* create (const Key& key) = 0;

    /** Fills the list with every key that create accepts, replacing what it held. */
    virtual void getKeys (std::vector<Key>& keys) const = 0;
};

/** A factory that answers clones of registered prototypes. T must offer `T* clone() const`
    (usually by deriving from core::Clonable<T>). The prototypes are owned by the factory and
    are never handed out themselves. Keys are kept in ascending order of Key's less-than.

    Not copyable. Message thread only. */
template <class T, class Key>
class PrototypeFactory : public Factory<T, Key>
{
public:
    PrototypeFactory() = default;
    PrototypeFactory (const PrototypeFactory&) = delete;
    PrototypeFactory& operator= (const PrototypeFactory&) = delete;

    T* create (const Key& key) override
    {
        if (auto it = prototypes.find (key); it != prototypes.end())
            return it->second->clone();

        return nullptr;
    }

    void getKeys (std::vector<Key>& keys) const override
    {
        keys.clear();
        keys.reserve (prototypes.size());

        for (const auto& entry : prototypes)
            keys.push_back (entry.first);
    }

    /** Takes ownership of the prototype. A key registers once: when it is taken, the earlier
        prototype stays and this one is deleted at once, so callers never leak on a clash. */
    void addPrototype (const Key& key, T* prototype)
    {
        std::unique_ptr<T> owned (prototype);

        if (owned != nullptr)
            prototypes.try_emplace (key, std::move (owned));
    }

    std::size_t getNumPrototypes() const noexcept { return prototypes.size(); }

private:
    std::map<Key, std::unique_ptr<T>> prototypes;
};

} // namespace core
