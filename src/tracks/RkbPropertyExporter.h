#pragma once

#include "core/Ref.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace tracks
{

class Track;

/** The attributes of a track in the rekordbox XML export: one callback per attribute number,
    which answers the attribute's text for a track. It starts with the 24 attributes every
    track has (5 "TrackID" to 31 "Mix"), in the forms rekordbox reads: sizes in bytes, times
    in whole seconds, the tempo as a decimal number, ratings 0 to 255, the location as a file
    URL. Other modules add theirs (the collection: grouping, date added, last played, colour).
    The writer walks the numbers in ascending order and leaves out an attribute whose text
    is empty.

    One program-wide instance, created on first use and deleted by the program's teardown, both
    under the exporter's lock; every operation takes the same lock, and a callback runs outside
    it, so any thread may export. */
class RkbPropertyExporter
{
public:
    /** The attribute's text for the track; the reference is the callback's for the call. */
    using Callback = std::function<juce::String (core::Ref<Track> track)>;

    /** The attribute numbers the collection fills. */
    enum Attribute
    {
        grouping = 10,
        dateAdded = 20,
        lastPlayed = 25,
        colour = 32
    };

    static RkbPropertyExporter& getInstance();
    /** The next getInstance makes a new exporter with the track attributes only. */
    static void deleteInstance();

    /** Keeps one callback per number: a later registration replaces the earlier one. An empty
        callback removes the number's. */
    void registerProperty (int attribute, Callback callback);

    bool hasProperty (int attribute) const;

    /** The numbers that have a callback, ascending: the order attributes are written in. */
    std::vector<int> getAttributes() const;

    /** The callback's text for the track; empty when no callback has the number or there is
        no track. */
    juce::String exportProperty (int attribute, const core::Ref<Track>& track) const;

private:
    RkbPropertyExporter();

    static std::mutex& getLock();

    std::map<int, Callback> callbacks;

    JUCE_DECLARE_NON_COPYABLE (RkbPropertyExporter)
};

} // namespace tracks
