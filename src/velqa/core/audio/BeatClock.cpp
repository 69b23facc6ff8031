#include "velqa/core/audio/BeatClock.h"

#include <cmath>

namespace velqa
{

bool BeatClock::syncTo (BeatClock*, bool, int, bool, bool) ZINDO_REALTIME
{
    return false;
}

bool BeatClock::isReversed() const ZINDO_REALTIME
{
    return false;
}

double BeatClock::getUnitBeats (int unit) noexcept ZINDO_REALTIME
{
    static constexpr double beats[] = {0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 16.0};
    return unit >= 0 && unit < 7 ? beats[unit] : 1.0;
}

double BeatClock::unitLengthAt (double bpm, int unit) noexcept ZINDO_REALTIME
{
    if (!std::isfinite (bpm) || bpm <= 0.0)
        return 0.0;
    return 60000.0 / bpm * getUnitBeats (unit);
}

double BeatClock::getUnitLength (int unit) const ZINDO_REALTIME
{
    return unitLengthAt (getBpm (false), unit);
}

void BeatClock::notifyTempoChanged (int ownerId)
{
    notify (this,
            core::UnaryNotification<BeatClock, BeatClockListener, int, &BeatClockListener::tempoChanged> (ownerId));
}

void BeatClock::notifyPositionChanged (int ownerId, double a, double b)
{
    struct Position final : core::Notification<BeatClock, BeatClockListener>
    {
        Position (int o, double x, double y) : owner (o), first (x), second (y) {}
        void call (BeatClock* source, BeatClockListener* listener) const override
        {
            listener->positionChanged (source, owner, first, second);
        }
        int owner;
        double first, second;
    };
    notify (this, Position (ownerId, a, b));
}

void BeatClock::notifyReferenceChanged (int ownerId)
{
    notify (this,
            core::UnaryNotification<BeatClock, BeatClockListener, int, &BeatClockListener::referenceChanged> (ownerId));
}

void BeatClock::notifyRunningChanged (int ownerId, bool running)
{
    struct Running final : core::Notification<BeatClock, BeatClockListener>
    {
        Running (int o, bool r) : owner (o), state (r) {}
        void call (BeatClock* source, BeatClockListener* listener) const override
        {
            listener->runningChanged (source, owner, state);
        }
        int owner;
        bool state;
    };
    notify (this, Running (ownerId, running));
}

} // namespace velqa
