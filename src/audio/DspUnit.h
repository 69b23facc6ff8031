#pragma once

#include "audio/Unit.h"
#include "xfx/Dsp.h"

#include <memory>

namespace audio
{

/** Runs an interleaved-stereo processor on a two-channel block: channels 0 and 1 are
    interleaved into a scratch area made by prepare, processed in place, and split back.

    Owns the processor. A unit without a processor, without scratch (prepare was not called or
    ran out of memory) or given a block larger than it was prepared for passes the block
    unchanged. */
class DspUnit : public BusUnit
{
public:
    explicit DspUnit (xfx::Dsp* processor);
    ~DspUnit() override;

    /** Makes the scratch for 4 x blockSize floats (when it is smaller) and tells the processor
        the sample rate, rounded to an integer. */
    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    xfx::Dsp* getProcessor() const noexcept { return processor.get(); }

private:
    std::unique_ptr<xfx::Dsp> processor;
    float* scratch = nullptr;
    int scratchCapacity = 0;
};

} // namespace audio
