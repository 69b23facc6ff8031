#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** Pre-listens to a track from the browser without loading it onto a deck.

    For now only what the program shell needs: unload, written to the stand-in call log.
    Message thread. Not copyable. */
class PreviewPlayer
{
public:
    PreviewPlayer() = default;

    /** Unloads the previewed track and clears its texts. */
    void unload();

    JUCE_DECLARE_NON_COPYABLE (PreviewPlayer)
};

} // namespace velqa
