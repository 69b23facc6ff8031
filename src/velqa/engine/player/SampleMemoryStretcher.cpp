#include "velqa/engine/player/SampleMemoryStretcher.h"

namespace velqa
{

SampleMemoryStretcher::SampleMemoryStretcher (int semitones, double rate, int blockSize)
{
    stretcher.setPitchSemitones (semitones);
    stretcher.prepare (rate, blockSize);
}

int SampleMemoryStretcher::framesNeeded (int outputFrames) noexcept
{
    return stretcher.framesNeeded (outputFrames);
}

void SampleMemoryStretcher::process (float* const* input, int inputFrames, float* const* output,
                                     int outputFrames) noexcept
{
    stretcher.beginCount();
    stretcher.process (input, inputFrames, output, outputFrames);
    stretcher.endCount();
}

void SampleMemoryStretcher::install()
{
    SampleMemoryReadWriterFromReader::setPitchShifterFactory ([] (int semitones, double rate, int blockSize) {
        return std::unique_ptr<SampleMemoryPitchShifter> (new SampleMemoryStretcher (semitones, rate, blockSize));
    });
}

} // namespace velqa
