#pragma once

#include "core/Realtime.h"

namespace vsp
{

/** Whether the engine's stages take their short cuts on a block they know to be steady (a
    filter replaying its resting state or rounding cycle, a limiter at rest, a meter or a copy
    skipped because its block is the same steady value as before). Each short cut gives the
    samples and the state that the full processing gives, to the bit; tests switch them off to
    render the reference of that claim. On by default; the program never switches them. Read on
    the audio thread, set from any thread between blocks. */
bool restPathsEnabled() noexcept ZINDO_REALTIME;
void setRestPathsEnabled (bool enabled) noexcept;

/** Switches the rest paths off for its lifetime (tests). */
class ScopedFullProcessing
{
public:
    ScopedFullProcessing() noexcept : before (restPathsEnabled()) { setRestPathsEnabled (false); }
    ~ScopedFullProcessing() { setRestPathsEnabled (before); }
    ScopedFullProcessing (const ScopedFullProcessing&) = delete;
    ScopedFullProcessing& operator= (const ScopedFullProcessing&) = delete;

private:
    const bool before;
};

} // namespace vsp
