#include "velqa/engine/player/QuantizedActionQueue.h"

#include "velqa/core/audio/BeatClock.h"
#include "velqa/core/audio/QuantizedActionTarget.h"
#include "velqa/engine/player/QuantizeCountdown.h"

#include <cmath>

namespace velqa
{

namespace
{
constexpr double positionTolerance = 2.220446e-16;
// A request this close after a boundary still counts as on the beat.
constexpr double onTheBeatMs = 10.0;
} // namespace

bool QuantizedActionQueue::request (Kind kind, int newResolution, double positionMs, double offset,
                                    BeatClock* newClock, bool mustWait) noexcept ZINDO_REALTIME
{
    const bool changed = newResolution != resolution || std::abs (positionMs - position) > positionTolerance
                         || offset != beatOffset || mustWait != forceWait;
    perform = kind;
    clock = newClock;
    resolution = newResolution;
    position = positionMs;
    beatOffset = offset;
    forceWait = mustWait;
    lateness = 0.0;
    return changed;
}

bool QuantizedActionQueue::requestJump (int r, double p, double o, BeatClock* c) noexcept ZINDO_REALTIME
{
    return request (Kind::jump, r, p, o, c, false);
}

bool QuantizedActionQueue::requestJumpAndStart (int r, double p, double o, BeatClock* c) noexcept ZINDO_REALTIME
{
    return request (Kind::jumpAndStart, r, p, o, c, false);
}

bool QuantizedActionQueue::requestLoop (int r, double p, double o, BeatClock* c) noexcept ZINDO_REALTIME
{
    return request (Kind::loop, r, p, o, c, false);
}

bool QuantizedActionQueue::requestReverseOn (int r, double p, double o, BeatClock* c) noexcept ZINDO_REALTIME
{
    return request (Kind::reverseOn, r, p, o, c, true);
}

bool QuantizedActionQueue::requestReverseOff (int r, double p, double o, BeatClock* c) noexcept ZINDO_REALTIME
{
    return request (Kind::reverseOff, r, p, o, c, true);
}

void QuantizedActionQueue::clear() noexcept ZINDO_REALTIME
{
    perform = Kind::none;
    resolution = idle;
}

void QuantizedActionQueue::performNow() ZINDO_REALTIME
{
    const Kind kind = perform;
    const double at = position;
    const double late = lateness;
    // Idle first: an action may ask for the next one.
    clear();

    switch (kind)
    {
        case Kind::jump:
            target.jumpTo (at, late);
            break;
        case Kind::jumpAndStart:
            target.jumpTo (at, late);
            target.start();
            break;
        case Kind::loop:
            target.applyPendingLoop (at, late);
            break;
        case Kind::reverseOn:
            target.setReverse (true);
            break;
        case Kind::reverseOff:
            target.setReverse (false);
            break;
        case Kind::none:
            break;
    }
}

void QuantizedActionQueue::schedule (BeatClock* reference, QuantizeCountdown& countdown) ZINDO_REALTIME
{
    if (perform == Kind::none)
        return;

    BeatClock* const c = reference != nullptr ? reference : clock;
    lateness = 0.0;
    if (c != nullptr && c->isRunning())
    {
        const double unit = c->getUnitLength (resolution);
        const double sincePrevious = c->getPreviousGridDistance (resolution, beatOffset);
        const double toNext = c->getNextGridDistance (resolution, beatOffset);
        const bool reversed = c->isReversed();
        const double late = reversed ? toNext : -sincePrevious;
        const double wait = reversed ? -sincePrevious : toNext;

        if (forceWait || (late >= onTheBeatMs && late >= unit / 8.0))
        {
            countdown.start (wait);
            return;
        }
        lateness = late;
    }
    performNow();
}

} // namespace velqa
