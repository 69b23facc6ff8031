#pragma once

#include <mutex>
#include <utility>

namespace lube
{

/** Holds one program-wide instance of T: created on first use under a lock of its own, deleted
    by the program's teardown under the same lock. An instance that must not come back after
    its deletion (recreatable false) answers null from then on. A call made while the instance
    is being constructed (from inside T's constructor) answers null instead of recursing. */
template <class T, bool recreatable>
class ProgramWideInstance
{
public:
    T* get()
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);

        if (instance != nullptr || creating || (deleted && ! recreatable))
            return instance;

        creating = true;
        instance = new T();
        creating = false;
        return instance;
    }

    /** The instance if it exists; never creates it. */
    T* getExisting()
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        return instance;
    }

    /** Clears the pointer before deleting, so that the dying instance's destructor finds no
        instance. */
    void destroy()
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        deleted = true;
        delete std::exchange (instance, nullptr);
    }

private:
    std::recursive_mutex lock;
    T* instance = nullptr;
    bool creating = false;
    bool deleted = false;
};

} // namespace lube
