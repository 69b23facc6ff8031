#pragma once

#include "tracks/TrackSourceNodes.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>

namespace tracks
{

/** The ranges a number of another program's library must lie in to be taken: a value outside
    (1e308 BPM, a negative size, a length of centuries) is a damaged or hostile file's, and
    is refused alone: the field stays empty, the track is kept, and the library's reading notes
    say which value of which track was passed over. Shared by the rekordbox, Traktor and
    VirtualDJ readers. */
namespace library_ranges
{
inline constexpr double highestBpm = 999.0;
inline constexpr double longestSeconds = 48.0 * 3600.0;
inline constexpr std::int64_t largestSize = std::int64_t (1) << 50; // bytes
inline constexpr int latestYear = 9999;
inline constexpr double highestSampleRate = 768000.0;
inline constexpr int highestBitrate = 100000; // kbit/s, either sign (a negative one is an estimate)

/** Checks the fields of one track, each against its range, noting each refusal. */
class Checker
{
public:
    Checker (LibraryModel& libraryToTell, const juce::String& trackName) : library (libraryToTell), name (trackName) {}

    /** A tempo: 0 (none) or above 0 up to highestBpm. */
    void bpm (double& value, const char* what) { real (value, 0.0, highestBpm, what); }
    /** A time in seconds, from 0 to longestSeconds. */
    void seconds (double& value, const char* what) { real (value, 0.0, longestSeconds, what); }
    void milliseconds (double& value, const char* what) { real (value, 0.0, longestSeconds * 1000.0, what); }

    void real (double& value, double low, double high, const char* what)
    {
        if (! (std::isfinite (value) && value >= low && value <= high))
            refuse (juce::String (value), low, high, what, [&value] { value = 0.0; });
    }

    template <typename Integer>
    void whole (Integer& value, std::int64_t low, std::int64_t high, const char* what)
    {
        if (static_cast<std::int64_t> (value) < low || static_cast<std::int64_t> (value) > high)
            refuse (juce::String (static_cast<std::int64_t> (value)), static_cast<double> (low), static_cast<double> (high), what,
                    [&value] { value = Integer {}; });
    }

private:
    template <typename Clear>
    void refuse (const juce::String& shown, double low, double high, const char* what, Clear&& clear)
    {
        library.addReadingNote (juce::String (what) + " " + shown + " of \"" + name + "\" is out of range (" + juce::String (low) + " to "
                                + juce::String (high) + "): left empty");
        clear();
    }

    LibraryModel& library;
    const juce::String name;
};
} // namespace library_ranges

} // namespace tracks
