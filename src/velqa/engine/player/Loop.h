#pragma once

namespace velqa
{

/** A deck's or sampler slot's loop region on the track's time line, in ms: whether its ends are
    set, whether it is engaged, and which end is its in point. A plain value.

    For now only its fields and the default loop (nothing set, range 0, 0); the operations come
    with the decks. */
struct Loop
{
    bool inSet = false;
    bool outSet = false;
    bool active = false;
    bool anchoredAtOut = false;
    double start = 0.0;
    double length = 0.0;
};

} // namespace velqa
