#pragma once

#include "velqa/core/audio/analysis/OfflineAudioProcess.h"

#include <memory>

namespace velqa
{

/** Measures a track's loudness and turns it into the playback gain (dB) that brings it to the
    common level. The mode chooses the measure:
    0 peak, 1 ReplayGain (what the analysis task uses), 2 envelope follower, 3 windowed RMS,
    4 windowed RMS after the loudness weighting. Any other mode measures nothing. */
class GainAnalyser : public OfflineAudioProcess
{
public:
    class AudioGainProcess : public OfflineAudioProcess
    {
    public:
        virtual float getGainDb() const = 0;
        virtual bool isValid() const = 0;
        /** The last block after the loudness weighting, or null for a process that does not
            weight. */
        virtual const float* getWeighted (int /*channel*/, int& count) const
        {
            count = 0;
            return nullptr;
        }
    };

    /** The channel count is limited to 2. */
    GainAnalyser (int mode, double sampleRate, int channelCount);
    ~GainAnalyser() override;

    int process (const juce::AudioSourceChannelInfo& info) override;

    /** The process's gain when it is valid, else 0. A track that never leaves digital silence
        has no gain (0), never an infinite one. */
    double getGainDb() const;
    bool isValid() const;

    /** The last block fed, channel by channel (the first again for a mono process), after the
        loudness weighting; null when the process does not weight (modes other than 1 and 4) or
        cannot. Valid until the next process call. */
    const float* getWeighted (int channel, int& count) const;

private:
    std::unique_ptr<AudioGainProcess> gainProcess;
};

} // namespace velqa
