#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace legacy
{

/** Base of the older programs' offline audio work. */
class OfflineAudioProcess
{
public:
    virtual ~OfflineAudioProcess() = default;
};

/** One peak file of the maker's older programs (".vlk": a 96-byte little-endian header, one or
    two channels of 8-bit peaks, and an optional block of further cue positions). Read in four
    block reads plus one per extension cue, never peak by peak; what the header announces is
    bounded by the file's own size before anything is allocated. One thread. Not copyable. */
class Peak : public OfflineAudioProcess
{
public:
    static constexpr int headerSize = 96;

    /** An empty peak of the length (samples) at the sample rate, one peak per grain (ms). */
    Peak (std::int64_t lengthInSamples, double sampleRate, double grainMs);

    /** Reads the file; false for a missing file, one shorter than its header, a peak count of 0
        or beyond the file's size, or an extension block that cannot be read whole. Peak data
        shorter than announced keeps what was read. */
    bool load (const juce::File& file);

    bool isLoaded() const noexcept { return loaded; }
    double getGrain() const noexcept { return grain; }
    float getTempo() const noexcept;
    /** The gain in decibels: the header's code minus 1. */
    int getGain() const noexcept;
    double getLoopIn() const noexcept;
    double getLoopOut() const noexcept;
    int getNumCuePositions() const noexcept { return (int) cuePositions.size(); }
    /** The position (ms), or -1 past the end; negative marks an absent cue. */
    double getCuePosition (int index) const noexcept;
    int getPeakCount() const noexcept { return peakCount; }
    std::uint16_t getPeaksPerSecond() const noexcept { return peaksPerSecond; }

    /** Hands over both channels' bytes; the peak holds none afterwards. */
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> takeChannels();

private:
    std::uint32_t readUInt32 (int offset) const noexcept;
    void writeUInt32 (int offset, std::uint32_t value) noexcept;
    double readDouble (int offset) const noexcept;
    void writeDouble (int offset, double value) noexcept;

    std::vector<std::uint8_t> channel0, channel1;
    std::uint8_t header[headerSize] {};
    std::vector<double> cuePositions;
    double grain;
    std::uint16_t peaksPerSecond;
    std::int32_t peakCount = 0;
    bool loaded = false;

    JUCE_DECLARE_NON_COPYABLE (Peak)
};

/** What the collection migration takes from an older peak file. */
struct PeakFileContents
{
    PeakFileContents();

    double tempo = 0.0;
    double gain = 0.0;
    bool hasLoop = false;
    double loopIn = -1.0, loopOut = -1.0;
    /** (index, position in ms), the index the cue's place in the file's list. */
    std::vector<std::pair<std::int32_t, double>> cues;
    /** One per peak: channel 0 in the low byte, channel 1 in the high byte. */
    std::vector<std::uint16_t> peakPairs;
    double grain = 0.0;
    std::int32_t peakCount = 0;
    std::vector<std::uint8_t> channel0, channel1;

    /** Fills the record from the peak file at the absolute path; false when it is not there or
        cannot be read. */
    bool load (const juce::File& file);
};

} // namespace legacy
