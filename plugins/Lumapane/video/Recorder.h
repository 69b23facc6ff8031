#pragma once

#include <juce_core/juce_core.h>

namespace video
{

/** The recorder of the master output. It records nothing yet: it is never recording, and it
    never asks for a frame. Render thread. */
class Recorder
{
public:
    Recorder() = default;

    bool isRecording() const noexcept { return false; }
    bool isFinished() const noexcept { return true; }
    bool wantsFrame() const noexcept { return false; }

private:
    JUCE_DECLARE_NON_COPYABLE (Recorder)
};

} // namespace video
