#pragma once

namespace velqa
{

/** A deck's or sampler slot's loop region on the track's time line, in ms, while the user builds,
    moves and resizes it: whether its ends are set, whether it is engaged, and which end is its
    in point. A plain value that views, controllers and engines copy freely; no locking, no
    notifications.

    With both ends set the loop is at least `minimumLength` long; with only the in point set its
    length is 0 and its start is the in point. */
class Loop
{
public:
    static constexpr double minimumLength = 10.0;

    Loop() = default;
    Loop (const Loop&) = default;
    Loop& operator= (const Loop&) = default;

    /** Both ends set, not engaged, in point at start; a length below the minimum is raised to it. */
    void set (double startMs, double lengthMs) noexcept;

    void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    bool isActive() const noexcept { return active; }

    /** Anchored at its out point the in point is the later end: in = start + length, out = start. */
    void setAnchoredAtOut (bool anchored) noexcept { anchoredAtOut = anchored; }
    bool isAnchoredAtOut() const noexcept { return anchoredAtOut; }

    bool isInSet() const noexcept { return inSet; }
    bool isOutSet() const noexcept { return outSet; }
    bool isDefined() const noexcept { return inSet && outSet; }

    double getStart() const noexcept { return start; }
    double getLength() const noexcept { return length; }
    double getIn() const noexcept { return anchoredAtOut ? start + length : start; }
    double getOut() const noexcept { return anchoredAtOut ? start : start + length; }

    /** Moves the in point to the position. Past the fixed end (or with no loop yet) the loop
        starts over as an in point alone; closer than the minimum to the fixed end, the loop
        keeps the minimum length. */
    void setIn (double positionMs) noexcept;

    /** Moves the out point to the position, keeping the in point where it is; the loop never
        gets shorter than the minimum. */
    void setOut (double positionMs) noexcept;

    /** Resizes around the in point; a length below the minimum is ignored. */
    void setLength (double lengthMs) noexcept;

    /** Whether the loop is defined and the position lies within it, widened by the tolerance on
        both sides. */
    bool contains (double positionMs, double toleranceMs) const noexcept;

    bool operator!= (const Loop& other) const noexcept;
    bool operator== (const Loop& other) const noexcept { return ! (*this != other); }

private:
    bool inSet = false;
    bool outSet = false;
    bool active = false;
    bool anchoredAtOut = false;
    double start = 0.0;
    double length = 0.0;
};

} // namespace velqa
