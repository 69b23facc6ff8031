#pragma once

#include "core/Ref.h"
#include "stuff/Rows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tracks
{

/** The sum of the durations of a list's rows (Tracks::durationOf each), as a header shows it.

    A list of up to inlineLimit rows, or one whose set has its values read on the message thread
    only, is summed at once. A longer one whose set lets any thread read its values
    (Tracks::readsValuesOnAnyThread) is summed on a worker thread while the window goes on: the
    message thread only copies the row pointers, and is told once the sum is known. A sum that
    arrives for rows other than the ones last asked about, or after reset, is dropped.

    Message thread. Not copyable. */
class DurationSum
{
public:
    /** Lists up to this long are summed at once (a fraction of a millisecond). */
    static constexpr int inlineLimit = 5000;

    /** arrived: called on the message thread once a sum made on the worker is known and kept
        (never for a dropped one, never after this goes). */
    explicit DurationSum (std::function<void()> arrived);
    /** Drops a sum in work (the worker lets it go soon after, its rows on the message thread). */
    ~DurationSum();

    /** The rows' duration in seconds when it is known (0 for none): summed now, or earlier for
        the same rows while their set has not changed since. Otherwise the sum is started on the
        worker, unless it runs already for the same rows, and arrived is called when it is known;
        meanwhile the answer is the rows' last sum, or empty for rows not summed before. */
    std::optional<double> get (const core::Ref<stuff::Rows>& rows);

    /** Drops the sum in work and what is known. */
    void reset();

    /** The sum over the rows on the calling thread. */
    static double sumNow (const stuff::Rows& rows);

    /** Whether the rows' values may be read away from the message thread. */
    static bool readableOnAnyThread (stuff::Rows& rows);

private:
    struct Work;

    void finish (const std::shared_ptr<Work>& work);
    void drop();

    std::function<void()> arrived;
    std::shared_ptr<Work> pending;
    /** What was last summed: the rows, their set's change count then, the seconds. */
    core::Ref<stuff::Rows> known;
    std::uint64_t knownChanges = 0;
    double knownSeconds = 0.0;

    DurationSum (const DurationSum&) = delete;
    DurationSum& operator= (const DurationSum&) = delete;
};

} // namespace tracks
