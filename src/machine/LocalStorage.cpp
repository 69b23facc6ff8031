#include "machine/LocalStorage.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace machine
{

namespace
{

constexpr int passIntervalMs = 500;
constexpr int stopTimeoutMs = 1000;
constexpr int answerTimeoutMs = 1000;
constexpr int answerPollMs = 10;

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
LocalStorage::LocalStorage (std::shared_ptr<const MountTable> table, int synchronousWaitMs)
    : juce::Thread ("LocalStorageThread"), mountTable (std::move (table)), synchronousRefreshMs (synchronousWaitMs)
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
    // A pass already under way may have read the mounts before the change the caller knows of.
    const auto wanted = passesStarted.load() + 1;
    notify();

    if (! synchronous)
        return;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + synchronousRefreshMs;

    while (passesEnded.load() < wanted)
    {
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

        if (left <= 0)
            break;

        passEnded.wait (juce::jmax (1, static_cast<int> (left)));
    }

    cancelPendingUpdate();
    handleAsyncUpdate();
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
/** One question to one volume. A dead network share blocks the asking thread in the kernel
    until the share answers or goes, so the question runs on a thread of its own that only the
    question and the watcher share. */
struct LocalStorage::Question
{
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    Volume::Answers answers;
};

Volume::Answers LocalStorage::askWithTimeBound (const MountTable::Entry& entry)
{
    // A copy: the entry may be erased below while the question is still in use here.
    auto question = questions[entry.mountPoint];

    if (question == nullptr)
    {
        question = std::make_shared<Question>();
        questions[entry.mountPoint] = question;

        // Detached: a question that never returns must not hold up the watcher's stop. It owns
        // everything it touches.
        std::thread ([question = question, entry, table = mountTable] {
            auto answers = Volume::ask (entry, *table);
            const std::lock_guard<std::mutex> guard (question->mutex);
            question->answers = std::move (answers);
            question->done = true;
            question->answered.notify_all();
        }).detach();

        // Waited for in slices, so that a stop request ends the wait at once.
        std::unique_lock<std::mutex> lock (question->mutex);

        for (int waited = 0; ! question->done && waited < answerTimeoutMs && ! threadShouldExit(); waited += answerPollMs)
            question->answered.wait_for (lock, std::chrono::milliseconds (answerPollMs));
    }

    {
        // A question left from an earlier pass that has returned since gives its answer now.
        const std::lock_guard<std::mutex> guard (question->mutex);

        if (question->done)
        {
            lastAnswers[entry.mountPoint] = question->answers;
            questions.erase (entry.mountPoint);
            return lastAnswers[entry.mountPoint];
        }
    }

    // Still out: listed without space, under what is known of its label and kind.
    auto unanswered = lastAnswers[entry.mountPoint];
    unanswered.spaceKnown = false;
    unanswered.freeBytes = unanswered.totalBytes = 0;
    return unanswered;
}

void LocalStorage::refreshVolumes()
{
    Volumes found;
    std::set<juce::String> mountPoints;

    for (const auto& entry : mountTable->getMounts())
    {
        mountPoints.insert (entry.mountPoint);
        const Volume unasked (entry, Volume::Answers {});

        if (! unasked.isFloppy())
            found.emplace_back (entry, askWithTimeBound (entry));
    }

    // Gone volumes are forgotten; a question still out about one ends on its own.
    std::erase_if (questions, [&] (const auto& item) { return ! mountPoints.contains (item.first); });
    std::erase_if (lastAnswers, [&] (const auto& item) { return ! mountPoints.contains (item.first); });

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
    ++passesStarted;
    refreshVolumes();

    std::vector<std::uint64_t> hashes;
    Volumes present;

    {
        const juce::ScopedLock sl (volumesLock);
        present = current;
    }

    for (auto it = present.rbegin(); it != present.rend(); ++it)
        hashes.push_back (it->getHash());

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
        const auto changed = watchPass();
        ++passesEnded;
        passEnded.signal();

        if (changed)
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
