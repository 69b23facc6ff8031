#pragma once

#include "core/Segment.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tracks_db
{

/** The waveform overview of a track: channelCount rows of entryCount bytes, one entry (grain)
    per resolutionMs of the track. Row 0 and 1 are the left and right rows of the analysis
    file, rows 2 to 4 its low, middle and high bands. Immutable once made, so results share it. */
struct PeakData
{
    static constexpr int channelCount = 5;
    static constexpr int bandCount = 3;
    static constexpr int firstBand = 2;

    /** The grains an analysis file may give (besides 0, which a cleared block writes). */
    static constexpr double minimumGrainMs = 0.1;
    static constexpr double maximumGrainMs = 60000.0;

    std::array<std::vector<std::uint8_t>, channelCount> channels;
    int entryCount = 0;
    double resolutionMs = 0.0;

    /** Band 0 (low), 1 (mid) or 2 (hi); null for any other index or without grains. */
    const std::uint8_t* getBand (int index) const noexcept;

    /** (first grain, grain count) of a span of milliseconds: the first grain is start divided by
        the grain and cut toward zero; the count is the span's samples over a grain's samples,
        each rounded to the nearest (ties to even), rounded up. Both stop at the limits of an
        int, whatever the span. */
    std::pair<int, int> getGrainRange (core::Segment spanMs, double sampleRate) const noexcept;

    /** Copies count grains from the grain of spanMs.start into the caller's buffers (each of
        count bytes); grains before the first or past the last are zero bytes. Band buffers
        that are null are left alone. */
    void copyGrains (core::Segment spanMs, int count, std::uint8_t* left, std::uint8_t* right, std::uint8_t* low,
                     std::uint8_t* mid, std::uint8_t* hi) const noexcept;

    /** The grains of a span (getGrainRange) as a block of its own, with the same grain. */
    std::unique_ptr<PeakData> createExtract (core::Segment spanMs, double sampleRate) const;

    /** The "Peak" element of an analysis file. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    /** Reads a "Peak" element of an analysis file (outside input): null unless it has its Info,
        both channel buffers and the three bands, and a grain of 0 or between the bounds above. Data shorter than the grain count leaves zero
        bytes; the grain count is never taken above the longest buffer the element holds. */
    static std::unique_ptr<PeakData> loadFromXml (const juce::XmlElement& element);
};

/** The "<byte count>.<payload>" base-64 form of juce::MemoryBlock::toBase64Encoding, made in
    one pass. */
juce::String encodeMemoryBlockBase64 (const std::uint8_t* data, std::size_t size);

/** Decodes the "<byte count>.<payload>" base-64 form of juce::MemoryBlock::toBase64Encoding
    without trusting the count: at most the bytes the payload carries, and at most maximumBytes.
    Characters outside the alphabet end the payload. */
std::vector<std::uint8_t> decodeMemoryBlockBase64 (const juce::String& text, std::size_t maximumBytes);

} // namespace tracks_db
