#include "tracks/list/DurationSum.h"

#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "tracks/list/Tracks.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <utility>
#include <vector>

namespace tracks
{

namespace
{
/** The sums of long lists, one at a time, away from the message thread. */
juce::ThreadPool& sumThread()
{
    static juce::ThreadPool pool (1);
    return pool;
}

std::uint64_t changesOf (stuff::Rows& rows)
{
    auto* root = rows.getRootRows();
    return root != nullptr ? root->getChangeCount() : 0;
}
} // namespace

struct DurationSum::Work
{
    /** Held, and let go, on the message thread only: they keep the rows' set and every row
        that leaves it alive while the worker reads them. */
    core::Ref<stuff::Rows> rows;
    core::Ref<core::RefCounted> keeper;
    std::uint64_t changes = 0;
    std::vector<const stuff::Row*> members;
    std::atomic<bool> dropped { false };
    double seconds = 0.0;
    /** Message thread only. */
    DurationSum* owner = nullptr;
};

DurationSum::DurationSum (std::function<void()> whenArrived) : arrived (std::move (whenArrived))
{
}

DurationSum::~DurationSum()
{
    drop();
}

double DurationSum::sumNow (const stuff::Rows& rows)
{
    double seconds = 0.0;

    for (int p = 0; p < rows.getSize(); ++p)
        seconds += Tracks::durationOf (rows.getRow (p));

    return seconds;
}

bool DurationSum::readableOnAnyThread (stuff::Rows& rows)
{
    auto* tracks = dynamic_cast<Tracks*> (rows.getRootRows());
    return tracks != nullptr && tracks->readsValuesOnAnyThread();
}

std::optional<double> DurationSum::get (const core::Ref<stuff::Rows>& rows)
{
    if (rows == nullptr)
        return 0.0;

    const auto changes = changesOf (*rows);

    if (known == rows && knownChanges == changes)
        return knownSeconds;

    // The same rows changed since their last sum: that one stands until the new one comes.
    const auto meanwhile = known == rows ? std::optional<double> (knownSeconds) : std::nullopt;

    if (pending != nullptr && pending->rows == rows && pending->changes == changes)
        return meanwhile;

    drop();

    auto* root = rows->getRootRows();

    if (rows->getSize() <= inlineLimit || root == nullptr || ! readableOnAnyThread (*rows))
    {
        known = rows;
        knownChanges = changes;
        knownSeconds = sumNow (*rows);
        return knownSeconds;
    }

    auto work = std::make_shared<Work>();
    work->rows = rows;
    work->changes = changes;
    // Taken before the pointers: no row read from here on stops living before the work.
    work->keeper = root->keepLeavingRows();
    work->members.reserve ((std::size_t) rows->getSize());
    for (int p = 0; p < rows->getSize(); ++p)
        work->members.push_back (rows->getRow (p));
    work->owner = this;
    pending = work;

    sumThread().addJob ([work]() mutable {
        double seconds = 0.0;

        for (std::size_t i = 0; i < work->members.size(); ++i)
        {
            if ((i & 4095) == 0 && work->dropped.load (std::memory_order_relaxed))
                break;
            seconds += Tracks::durationOf (work->members[i]);
        }

        work->seconds = seconds;

        // The last reference goes on the message thread, which alone lets go of the rows.
        juce::MessageManager::callAsync ([done = std::move (work)] {
            if (auto* owner = done->owner)
                owner->finish (done);
        });
    });
    return meanwhile;
}

void DurationSum::finish (const std::shared_ptr<Work>& work)
{
    if (work != pending)
        return;

    pending = nullptr;
    known = work->rows;
    knownChanges = work->changes;
    knownSeconds = work->seconds;

    if (arrived)
        arrived();
}

void DurationSum::drop()
{
    if (pending == nullptr)
        return;

    auto dropped = std::move (pending);
    pending = nullptr;
    dropped->owner = nullptr;
    dropped->dropped = true;
}

void DurationSum::reset()
{
    drop();
    known = nullptr;
    knownChanges = 0;
    knownSeconds = 0.0;
}

} // namespace tracks
