#include "velqa/core/audio/analysis/EqualLoudnessFilterBank.h"

#include "vsp/IIRFilterIpp.h"

#include <algorithm>

namespace velqa
{

EqualLoudnessFilterBank::EqualLoudnessFilterBank (int channelCount) : channels (std::clamp (channelCount, 1, 2)) {}

void EqualLoudnessFilterBank::design (double sampleRate)
{
    if (sampleRate == designedRate)
    {
        for (int c = 0; c < channels; ++c)
        {
            yuleWalk[static_cast<std::size_t> (c)].get()->reset();
            highPass[static_cast<std::size_t> (c)].get()->reset();
        }
        return;
    }

    vsp::RiaaFilterDesc yuleWalkDesc (vsp::equalLoudnessYuleWalk, sampleRate);
    vsp::RiaaFilterDesc highPassDesc (vsp::equalLoudnessHighPass, sampleRate);
    const bool yuleWalkDesigned = vsp::designIIRFilter (yuleWalkDesc);
    const bool highPassDesigned = vsp::designIIRFilter (highPassDesc);

    auto apply = [] (vsp::IIRFilter* filter, const vsp::IIRFilterDesc& desc, bool designed)
    {
        if (designed)
        {
            vsp::setIIRFilterDesc (filter, desc);
            filter->reset();
        }
        filter->setBypass (! designed);
    };

    for (int c = 0; c < channels; ++c)
    {
        apply (yuleWalk[static_cast<std::size_t> (c)].get(), yuleWalkDesc, yuleWalkDesigned);
        apply (highPass[static_cast<std::size_t> (c)].get(), highPassDesc, highPassDesigned);
    }

    designedRate = sampleRate;
    valid = yuleWalkDesigned && highPassDesigned;
}

void EqualLoudnessFilterBank::process (int channel, float* samples, int count)
{
    if (channel < 0 || channel >= channels || count <= 0)
        return;
    yuleWalk[static_cast<std::size_t> (channel)].get()->process (samples, count);
    highPass[static_cast<std::size_t> (channel)].get()->process (samples, count);
}

void EqualLoudnessFilterBank::processBoth (float* left, float* right, int count)
{
    if (channels < 2)
    {
        process (0, left, count);
        return;
    }
    for (auto* stage : { &yuleWalk, &highPass })
        if (! vsp::IIRFilterIpp::processPair ((*stage)[0].get(), left, (*stage)[1].get(), right, count))
        {
            (*stage)[0].get()->process (left, count);
            (*stage)[1].get()->process (right, count);
        }
}

} // namespace velqa
