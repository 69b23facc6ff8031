#pragma once

#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/player/ElastiqueStretcher.h"

namespace velqa
{

/** The key shift of hot samples, on the decks' time-stretcher: two channels, speed 1, the pitch
    in whole semitones. Each call takes and gives back the stretcher's try-only lock. */
class SampleMemoryStretcher : public SampleMemoryPitchShifter
{
public:
    SampleMemoryStretcher (int semitones, double rate, int blockSize);

    int framesNeeded (int outputFrames) noexcept ZINDO_REALTIME override;
    void process (float* const* input, int inputFrames, float* const* output, int outputFrames) noexcept
        ZINDO_REALTIME override;
    int getMaxInputFrames() const noexcept override { return stretcher.getMaxInputFrames(); }

    /** Makes hot samples use this stretcher from now on (once at start-up). */
    static void install();

private:
    ElastiqueStretcher stretcher { 2 };
};

} // namespace velqa
