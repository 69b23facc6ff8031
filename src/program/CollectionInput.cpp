#include "program/CollectionInput.h"

#include "core/Locks.h"

#include <atomic>

namespace brelvox
{

namespace
{
// Written last when created, so that the unlocked read in getCollectionInput sees a whole port.
std::atomic<CollectionInput*> collectionInput { nullptr };
bool creating = false;
bool createdOnce = false;

core::CriticalSection& collectionInputLock()
{
    static core::CriticalSection lock;
    return lock;
}
} // namespace

CollectionInput* getCollectionInput()
{
    if (auto* port = collectionInput.load (std::memory_order_acquire))
        return port;

    const core::CriticalSection::ScopedLock sl (collectionInputLock());

    if (collectionInput.load (std::memory_order_relaxed) == nullptr && ! creating && ! createdOnce)
    {
        creating = true;
        createdOnce = true;
        auto* port = new CollectionInput();
        creating = false;
        collectionInput.store (port, std::memory_order_release);
    }

    return collectionInput.load (std::memory_order_acquire);
}

void deleteCollectionInput()
{
    const core::CriticalSection::ScopedLock sl (collectionInputLock());
    delete collectionInput.exchange (nullptr, std::memory_order_acq_rel);
}

} // namespace brelvox
