#pragma once

#include "core/PolledAsyncUpdater.h"

namespace velqa
{

/** The engine's asynchronous updater: triggering raises a flag that a 10 ms message-thread timer
    turns into handleAsyncUpdate, so that a reader thread or the audio thread can trigger it
    without allocating or blocking (see core::PolledAsyncUpdater). */
class MacFriendlyAsyncUpdater : public core::PolledAsyncUpdater
{
};

} // namespace velqa
