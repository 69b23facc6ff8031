#pragma once

#include "velqa/engine/sampler/SamplePlayerListener.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace velqa
{

/** The message-thread controller of one sampler slot (a pad).

    For now the least the program shell needs: whether the slot is idle and its listeners.
    isIdle is written to the stand-in call log. Message thread. Not copyable. */
class SamplePlayer
{
public:
    /** sampler 0 is sampler 1; slot 0 is the first pad. */
    SamplePlayer (int samplerIndex, int slotIndex);

    int getSamplerIndex() const noexcept { return sampler; }
    int getSlotIndex() const noexcept { return slot; }

    /** True when the slot has no engine processor or is not playing. */
    bool isIdle() const;

    /** Makes the slot play or stop as far as isIdle is concerned: for tests until the samplers
        play for real. */
    void setBusy (bool shouldBeBusy) noexcept { busy = shouldBeBusy; }

    void addListener (SamplePlayerListener* listener);
    void removeListener (SamplePlayerListener* listener);

private:
    const int sampler;
    const int slot;
    bool busy = false;
    std::vector<SamplePlayerListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (SamplePlayer)
};

} // namespace velqa
