#pragma once

#include <atomic>

namespace velqa
{

/** How the CDJ-2000 and CDJ-2000nexus drivers treat their hot-cue buttons and lights: the
    player's own hot-cue behaviour when set. True when the program is loaded; the
    "PioneerHotCuesFor2000series" setting then decides. Written on the message thread, read by
    the drivers' HID reader and writer threads: atomics, relaxed order. */
inline std::atomic<bool> cdj2000PioneerHotCues { true };
inline std::atomic<bool> cdj2000NexusPioneerHotCues { true };

} // namespace velqa
