#pragma once

#include <cstdint>

#include "velqa/core/audio/analysis/OfflineAudioProcess.h"
#include "velqa/core/audio/analysis/TempoEngine.h"

#include "tracks/StraightBeatGrid.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

namespace settings {
class SettingsManager;
}

namespace velqa {

// Registers the listener that mirrors "BPM detection range" and builds the engine's square-root
// table. Called once at start-up on the message thread, before any analysis.
void initialiseBpmDetection (settings::SettingsManager& store);
void shutdownBpmDetection();

// The mirror of "BPM detection range"; -1 until the setting has been read.
int bpmDetectionMinimum();
int bpmDetectionMaximum();
void setBpmDetectionRange (int minimum, int maximum);

// A track's tempo and beat grid: of one tempo, or beat by beat where the tempo drifts or changes.
class BpmAnalyser : public OfflineAudioProcess
{
public:
    class Impl
    {
    public:
        virtual ~Impl() = default;
        virtual double getBpm() = 0;
        virtual void process (float* block) = 0;
        virtual void reset() = 0;
        virtual void setMinBpm (int bpm) = 0;
        virtual void setMaxBpm (int bpm) = 0;
        virtual int getMinBpm() const = 0;
        virtual int getMaxBpm() const = 0;
        virtual tracks::BeatGridBase* getBeatGrid() = 0;
        virtual bool hasBeatGrid() const = 0;
        virtual bool isValid() const = 0;
        virtual bool needsAudio() const = 0;
    };

    BpmAnalyser (const juce::AudioFormatReader& reader, int blockSize);
    ~BpmAnalyser() override;

    int process (const juce::AudioSourceChannelInfo& info) override;
    void computeBpm();
    double getBpm() const { return bpm; }
    bool isValid() const;
    bool hasBeatGrid() const;
    // The estimator's grid, or one shared empty grid.
    const tracks::BeatGridBase& getBeatGrid() const;

    // Which estimator was chosen, for callers that report it.
    const Impl* getImpl() const { return impl.get(); }

private:
    double bpm = 0.0;
    const float* channelPointers[3] {};
    std::vector<float> blockBuffer;
    int channelCount = 0;
    int blockSize = 0;
    std::unique_ptr<Impl> impl;
};

// Tracks under ten seconds: the tempo at which the whole track spans a power of two of beats
// inside the range. The audio is never read.
class ShortTrackBpmEstimator : public BpmAnalyser::Impl
{
public:
    ShortTrackBpmEstimator (std::int64_t lengthInSamples, int channels, double sampleRate);

    double getBpm() override;
    void process (float*) override {}
    void reset() override;
    void setMinBpm (int value) override { minBpm = value; }
    void setMaxBpm (int value) override { maxBpm = value; }
    int getMinBpm() const override { return minBpm; }
    int getMaxBpm() const override { return maxBpm; }
    tracks::StraightBeatGrid* getBeatGrid() override { return grid.get(); }
    bool hasBeatGrid() const override { return grid != nullptr && ! grid->isEmpty(); }
    bool isValid() const override { return length > 0 && rate > 0.0; }
    bool needsAudio() const override { return false; }

private:
    static std::atomic<int> minBpm;
    static std::atomic<int> maxBpm;

    std::int64_t length;
    int channelCount;
    double rate;
    double bpm = -666.0;
    std::unique_ptr<tracks::StraightBeatGrid> grid;
};

// The adapter to the tempo detection engine, for tracks of ten seconds or more.
class IPelvorImpl : public BpmAnalyser::Impl
{
public:
    IPelvorImpl (std::int64_t lengthInSamples, int channels, double sampleRate, int blockSize);
    ~IPelvorImpl() override;

    double getBpm() override;
    void process (float* block) override;
    void reset() override;
    void setMinBpm (int value) override { minBpm = value; }
    void setMaxBpm (int value) override { maxBpm = value; }
    int getMinBpm() const override { return minBpm; }
    int getMaxBpm() const override { return maxBpm; }
    tracks::BeatGridBase* getBeatGrid() override { return grid.get(); }
    bool hasBeatGrid() const override { return grid != nullptr && ! grid->isEmpty(); }
    bool isValid() const override { return engine != nullptr && engine->isValid(); }
    bool needsAudio() const override { return true; }

    const TempoEngine* getEngine() const { return engine.get(); }

private:
    static std::atomic<int> minBpm;
    static std::atomic<int> maxBpm;

    std::int64_t length;
    int channelCount;
    double rate;
    int blockSize;
    std::unique_ptr<TempoEngine> engine;
    double bpm = -666.0;
    std::unique_ptr<tracks::BeatGridBase> grid;
};

} // namespace velqa
