#pragma once

#include "vsp/IIRFilterFactory.h"

#include <array>

namespace velqa
{

/** The ReplayGain loudness weighting per channel (at most two): the Yule-Walker filter, then
    its Butterworth high-pass. Both exist only for the sample rates the filter design has tables
    for; at any other rate the filters are bypassed and the bank reports itself invalid. */
class EqualLoudnessFilterBank
{
public:
    explicit EqualLoudnessFilterBank (int channelCount);

    /** Designs both stages for the rate; the same rate again only clears the filters' memory. */
    void design (double sampleRate);

    /** Filters count samples of one channel in place, through both stages. */
    void process (int channel, float* samples, int count);
    /** Both channels of a stereo bank at once (each as process would filter it, in one pass). */
    void processBoth (float* left, float* right, int count);

    bool isValid() const noexcept { return valid; }

private:
    int channels;
    std::array<vsp::IIRFilterHolder, 2> yuleWalk;
    std::array<vsp::IIRFilterHolder, 2> highPass;
    double designedRate = -1.0;
    bool valid = false;
};

} // namespace velqa
