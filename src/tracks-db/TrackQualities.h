#pragma once

#include "tracks/TrackQualityRegistry.h"

#include <cstdint>

namespace tracks_db
{

/** A quality judged from a track's duration, bit rate and sample rate, each test given the
    track's file format (its tracks::FileFormatType number). Immutable; any thread. */
class CollectionTrackQuality : public tracks::TrackQuality
{
public:
    using tracks::TrackQuality::TrackQuality;

    /** Reads bitrate (19), sampleRate (25), fileType (18) and duration (26), then asks
        acceptsDuration (milliseconds), acceptsBitRate (the bit rate's absolute value) and
        acceptsSampleRate, stopping at the first refusal. */
    bool matches (const tracks::Track& track) const override;

    virtual bool acceptsBitRate (std::int64_t kilobitsPerSecond, int fileFormat) const = 0;
    /** Every quality accepts every rate. */
    virtual bool acceptsSampleRate (double hertz, int fileFormat) const;
    virtual bool acceptsDuration (std::int64_t milliseconds, int fileFormat) const = 0;

    /** The file format number of AAC, which reaches a grade at lower bit rates. */
    static constexpr int aacFormat = 5;
};

/** 1 "UN": every track. */
class UnknownQuality : public tracks::TrackQuality
{
public:
    UnknownQuality();
    bool matches (const tracks::Track& track) const override;
};

/** 2 "BG": any bit rate but 0, any duration (a file that claims a rate but has no length). */
class BuggyQuality : public CollectionTrackQuality
{
public:
    BuggyQuality();
    bool acceptsBitRate (std::int64_t kilobitsPerSecond, int fileFormat) const override;
    bool acceptsDuration (std::int64_t milliseconds, int fileFormat) const override;
};

/** The graded qualities: a positive duration and a least bit rate, lower for AAC. */
class GradedQuality : public CollectionTrackQuality
{
public:
    GradedQuality (std::int32_t number, const juce::String& code, int leastBitRate, int leastAacBitRate);
    bool acceptsBitRate (std::int64_t kilobitsPerSecond, int fileFormat) const override;
    bool acceptsDuration (std::int64_t milliseconds, int fileFormat) const override;

private:
    const int leastBitRate, leastAacBitRate;
};

/** 3 "PO": 96 kbit/s (AAC 64). */
class PoorQuality : public GradedQuality
{
public:
    PoorQuality();
};

/** 4 "AV": 128 kbit/s (AAC 96). */
class AverageQuality : public GradedQuality
{
public:
    AverageQuality();
};

/** 5 "GO": 192 kbit/s (AAC 160). */
class GoodQuality : public GradedQuality
{
public:
    GoodQuality();
};

/** 6 "GR": 256 kbit/s (AAC 192). */
class GreatQuality : public GradedQuality
{
public:
    GreatQuality();
};

/** 7 "PE": 320 kbit/s (AAC 256). */
class PerfectQuality : public GradedQuality
{
public:
    PerfectQuality();
};

/** Registers the seven qualities with the program's quality list, Unknown first, so that the
    best match is found first; a number registered already is left as it is. Start-up, before
    any collection track judges its quality. */
void registerQualities();

} // namespace tracks_db
