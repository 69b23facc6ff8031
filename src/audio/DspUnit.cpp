#include "audio/DspUnit.h"

#include "vsp/Vsp.h"

#include <cmath>

namespace audio
{

DspUnit::DspUnit (xfx::Dsp* dsp) : BusUnit (2), processor (dsp)
{
}

DspUnit::~DspUnit()
{
    release();
}

void DspUnit::prepare (const UnitSetup& setup)
{
    const int wanted = 4 * (setup.blockSize > 0 ? setup.blockSize : 0);
    if (scratchCapacity < wanted)
    {
        vsp::free (scratch);
        scratch = vsp::malloc_32f (wanted, 32);
        scratchCapacity = scratch != nullptr ? wanted : 0;
    }

    if (setup.sampleRate > 0.0 && processor != nullptr)
        processor->setSampleRate (static_cast<int> (std::lround (setup.sampleRate)));
}

void DspUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int frames = block.getNumSamples();
    if (processor == nullptr || scratch == nullptr || block.getNumChannels() < 2 || 2 * frames > scratchCapacity)
        return;

    float* const* channels = block.getArrayOfWritePointers();
    float* stereo[3] = { channels[0], channels[1], nullptr };
    vsp::interleave_32f (scratch, stereo, 2, frames);
    processor->process (scratch, frames, 0);
    vsp::deinterleave_32f (stereo, scratch, 2, frames);
}

void DspUnit::release()
{
    vsp::free (scratch);
    scratch = nullptr;
    scratchCapacity = 0;
}

} // namespace audio
