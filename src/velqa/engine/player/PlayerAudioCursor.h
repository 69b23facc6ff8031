#pragma once

#include "velqa/engine/player/AudioCursor.h"

namespace velqa
{

class MediaSource;

/** The play cursor of a deck or sampler slot: walks the ranges its media source recorded for
    every block it rendered (oldest first; a negative length was played backwards), consuming
    them as the output catches up.

    Audio thread only: the owning processor hands it each media source it takes over. The media
    source is not owned and must outlive its use here. Not copyable. */
class PlayerAudioCursor final : public AudioCursor
{
public:
    PlayerAudioCursor() = default;

    /** The history to walk from now on; null leaves the cursor without one. */
    void setSource (MediaSource* mediaSource) noexcept ZINDO_REALTIME { source = mediaSource; }
    MediaSource* getSource() const noexcept { return source; }

    /** Without a source or history 0; with 0 samples the oldest segment's start. Otherwise the
        position of the n-th played sample, the segments before it consumed and its own segment
        shortened to what is still ahead. A history shorter than n collapses to its end. */
    std::int64_t advance (int samples) noexcept ZINDO_REALTIME override;
    /** Without a source nothing happens. */
    void reset (std::int64_t position) noexcept ZINDO_REALTIME override;
    /** Without a source 0. */
    std::int64_t flush() noexcept ZINDO_REALTIME override;
    bool isEmpty() const noexcept ZINDO_REALTIME override;

private:
    MediaSource* source = nullptr;

    PlayerAudioCursor (const PlayerAudioCursor&) = delete;
    PlayerAudioCursor& operator= (const PlayerAudioCursor&) = delete;
};

} // namespace velqa
