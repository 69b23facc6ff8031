#pragma once

#include "machine/LocalStorageListener.h"
#include "machine/MountTable.h"
#include "machine/PhysicalStorage.h"
#include "machine/Volume.h"

#include "core/Notifier.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace machine
{

/** The listener list of the volume watcher. */
class LocalStorageNotifier : public core::Notifier<LocalStorage, LocalStorageListener>
{
};

/** Watches the volumes of the computer from its own thread ("LocalStorageThread"), twice a
    second: it notices volumes that are mounted or unmounted and changes of their total free
    space, and tells its listeners on the message thread. The file explorer shows one drive node
    per volume through it.

    Only the watcher asks the system about a volume, each question on a thread of its own and
    waited for at most a second: a volume that does not answer in time (a dead network share)
    is listed with no space and no label, and is not asked again until its question returns.
    Everything else (the volumes handed to listeners, the space sums) reads the last answers,
    so no call here waits on a volume.

    One program-wide instance (getInstance) is created on first use and deleted by the program's
    teardown; other instances may be made over a mount table of their own. Floppy drives are
    never listed.

    The lists are shared by the watcher's thread and the message thread under one lock;
    listeners are added, removed and told under another. Not copyable. */
class LocalStorage : public juce::Thread,
                     public juce::AsyncUpdater,
                     public PhysicalStorage
{
public:
    /** The program-wide instance over the system's mount table: created on the first call;
        null while it is being created and after deleteInstance (never created twice). */
    static LocalStorage* getInstance();

    /** Deletes the program-wide instance; from now on getInstance answers null. */
    static void deleteInstance();

    /** Starts watching at once, at a low priority. A synchronous refresh waits at most
        synchronousWaitMs for its pass. */
    explicit LocalStorage (std::shared_ptr<const MountTable> table = MountTable::getSystemTable(),
                           int synchronousWaitMs = 20);

    /** Stops the watcher's thread (at once: its pause between passes is interruptible). */
    ~LocalStorage() override;

    /** Adds the listener (once) and tells it at once of every volume it does not know yet:
        volumesAdded, volumesChanged, then freeSpaceChanged, all with the same list (the
        volumes found since the last delivery reach it with that delivery instead). */
    void addListener (LocalStorageListener* listener);
    void removeListener (LocalStorageListener* listener);

    /** Wakes the watcher for a pass now. When synchronous, waits (at most the wait given at
        construction, 20 ms unless told, so that the message thread never stalls) for that pass and delivers what it found before returning;
        otherwise, or when the pass takes longer, the change comes on the message thread soon. */
    void refreshNow (bool synchronous);

    /** The sums over the present volumes. */
    std::uint64_t getFreeSpace() const override;
    std::uint64_t getTotalSize() const override;

    /** The watcher's loop. */
    void run() override;

    /** Message thread: tells the listeners what changed since the last delivery. */
    void handleAsyncUpdate() override;

private:
    /** Asks the system for the volumes and records which appeared and went. */
    void refreshVolumes();

    /** One pass: refresh, compare with what was last reported, mark what must be delivered.
        Answers whether anything changed. */
    bool watchPass();

    /** The answers for the entry, asked with a time bound. Watcher thread. */
    Volume::Answers askWithTimeBound (const MountTable::Entry& entry);

    struct Question;

    const std::shared_ptr<const MountTable> mountTable;
    const int synchronousRefreshMs;

    // Watcher thread only: questions still out, and the last answer of every mount point.
    std::map<juce::String, std::shared_ptr<Question>> questions;
    std::map<juce::String, Volume::Answers> lastAnswers;

    std::atomic<std::uint64_t> passesStarted { 0 };
    std::atomic<std::uint64_t> passesEnded { 0 };
    juce::WaitableEvent passEnded;

    mutable juce::CriticalSection volumesLock;
    std::vector<std::uint64_t> lastHashes;
    Volumes previous;
    Volumes current;
    Volumes added;
    Volumes removed;
    std::uint64_t lastFreeSpace = 0;
    bool pendingVolumesChanged = false;
    bool pendingFreeSpaceChanged = false;

    juce::CriticalSection listenersLock;
    LocalStorageNotifier listeners;

    JUCE_DECLARE_NON_COPYABLE (LocalStorage)
};

} // namespace machine
