#include "machine/LocalStorage.h"

#include <algorithm>
#include <mutex>

namespace machine
{

namespace
{

constexpr int passIntervalMs = 500;
constexpr int stopTimeoutMs = 1000;

std::mutex instanceLock;
LocalStorage* instance = nullptr;
bool creating = false;
bool createdOnce = false;

using VolumesChanged = core::UnaryNotification<LocalStorage, LocalStorageListener, const Volumes&,
                                               &LocalStorageListener::volumesChanged>;
using VolumesAdded = core::UnaryNotification<LocalStorage, LocalStorageListener, const Volumes&,
                                             &LocalStorageListener::volumesAdded>;
using VolumesRemoved = core::UnaryNotification<LocalStorage, LocalStorageListener, const Volumes&,
                                               &LocalStorageListener::volumesRemoved>;
using FreeSpaceChanged = core::UnaryNotification<LocalStorage, LocalStorageListener, const Volumes&,
                                                 &LocalStorageListener::freeSpaceChanged>;

bool containsHash (const Volumes& volumes, std::uint64_t hash)
{
    return std::any_of (volumes.begin(), volumes.end(), [hash] (const Volume& v) { return v.getHash() == hash; });
}

} // namespace

//==============================================================================
LocalStorage* LocalStorage::getInstance()
{
    const std::lock_guard<std::mutex> guard (instanceLock);

    if (instance == nullptr && ! creating && ! createdOnce)
    {
        creating = true;
        createdOnce = true;
        instance = new LocalStorage();
        creating = false;
    }

    return instance;
}

void LocalStorage::deleteInstance()
{
    LocalStorage* dying = nullptr;

    {
        const std::lock_guard<std::mutex> guard (instanceLock);
        dying = std::exchange (instance, nullptr);
        createdOnce = true;
    }

    delete dying;
}

//==============================================================================
LocalStorage::LocalStorage (std::shared_ptr<const MountTable> table)
    : juce::Thread ("LocalStorageThread"), mountTable (std::move (table))
{
    startThread (juce::Thread::Priority::background);
}

LocalStorage::~LocalStorage()
{
    // The pause between passes is a wait on the thread's own event, which stopThread signals:
    // the thread leaves at once (or as soon as a pass in progress ends), never killed.
    stopThread (stopTimeoutMs);
    cancelPendingUpdate();

    const std::lock_guard<std::mutex> guard (instanceLock);

    if (instance == this)
        instance = nullptr;
}

//==============================================================================
void LocalStorage::addListener (LocalStorageListener* listener)
{
    {
        const juce::ScopedLock sl (listenersLock);
        listeners.addListener (listener);
    }

    Volumes known;

    {
        const juce::ScopedLock sl (volumesLock);
        known = added.empty() ? current : previous;
    }

    listener->volumesAdded (this, known);
    listener->volumesChanged (this, known);
    listener->freeSpaceChanged (this, known);
}

void LocalStorage::removeListener (LocalStorageListener* listener)
{
    const juce::ScopedLock sl (listenersLock);
    listeners.removeListener (listener);
}

void LocalStorage::refreshNow (bool synchronous)
{
    if (! watchPass())
        return;

    if (synchronous)
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

std::uint64_t LocalStorage::getFreeSpace() const
{
    const juce::ScopedLock sl (volumesLock);

    std::uint64_t sum = 0;

    for (const auto& volume : current)
        sum += volume.getFreeSpace();

    return sum;
}

std::uint64_t LocalStorage::getTotalSize() const
{
    const juce::ScopedLock sl (volumesLock);

    std::uint64_t sum = 0;

    for (const auto& volume : current)
        sum += volume.getTotalSize();

    return sum;
}

//==============================================================================
void LocalStorage::refreshVolumes()
{
    Volumes found;

    for (const auto& entry : mountTable->getMounts())
    {
        Volume volume (entry, mountTable);

        if (! volume.isFloppy())
            found.push_back (std::move (volume));
    }

    const juce::ScopedLock sl (volumesLock);

    previous.clear();

    for (const auto& volume : current)
        if (volume.getHash() != 0)
            previous.push_back (volume);

    current = std::move (found);

    for (const auto& volume : current)
        if (volume.getHash() != 0 && ! containsHash (previous, volume.getHash()))
            added.push_back (volume);

    for (const auto& volume : previous)
        if (! containsHash (current, volume.getHash()))
            removed.push_back (volume);
}

bool LocalStorage::watchPass()
{
    refreshVolumes();

    std::vector<std::uint64_t> hashes;
    Volumes present;

    {
        const juce::ScopedLock sl (volumesLock);
        present = current;
    }

    for (auto it = present.rbegin(); it != present.rend(); ++it)
        hashes.push_back (it->getHash());

    // Asked outside the lock: a slow network share must not hold up the message thread.
    std::uint64_t freeSpace = 0;

    for (const auto& volume : present)
        freeSpace += volume.getFreeSpace();

    const juce::ScopedLock sl (volumesLock);

    const auto volumesChanged = hashes != lastHashes;

    if (volumesChanged)
        lastHashes = std::move (hashes);

    const auto freeSpaceChanged = freeSpace != lastFreeSpace;

    if (freeSpaceChanged)
        lastFreeSpace = freeSpace;

    pendingVolumesChanged = pendingVolumesChanged || volumesChanged;
    pendingFreeSpaceChanged = pendingFreeSpaceChanged || freeSpaceChanged;

    return volumesChanged || freeSpaceChanged;
}

void LocalStorage::run()
{
    while (! threadShouldExit())
    {
        if (watchPass())
            triggerAsyncUpdate();

        wait (passIntervalMs);
    }
}

void LocalStorage::handleAsyncUpdate()
{
    Volumes snapshot, addedNow, removedNow;
    bool volumesChanged = false, freeSpaceChanged = false;

    {
        const juce::ScopedLock sl (volumesLock);
        snapshot = current;
        addedNow = std::exchange (added, {});
        removedNow = std::exchange (removed, {});
        volumesChanged = std::exchange (pendingVolumesChanged, false);
        freeSpaceChanged = std::exchange (pendingFreeSpaceChanged, false);
    }

    if (volumesChanged)
    {
        const juce::ScopedLock sl (listenersLock);
        listeners.notify (this, VolumesChanged { snapshot });
    }

    if (! addedNow.empty())
    {
        const juce::ScopedLock sl (listenersLock);
        listeners.notify (this, VolumesAdded { addedNow });
    }

    if (! removedNow.empty())
    {
        const juce::ScopedLock sl (listenersLock);
        listeners.notify (this, VolumesRemoved { removedNow });
    }

    if (freeSpaceChanged)
    {
        const juce::ScopedLock sl (listenersLock);
        listeners.notify (this, FreeSpaceChanged { snapshot });
    }
}

} // namespace machine
