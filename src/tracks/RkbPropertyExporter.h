#pragma once

#include "core/Ref.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <mutex>

namespace tracks
{

class Track;

/** The attributes of a track that other modules contribute to the rekordbox XML export: one
    callback per attribute number, which answers the attribute's text for a track.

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
    /** The next getInstance makes a new, empty exporter. */
    static void deleteInstance();

    /** Keeps one callback per number: a later registration replaces the earlier one. An empty
        callback removes the number's. */
    void registerProperty (int attribute, Callback callback);

    bool hasProperty (int attribute) const;

    /** The callback's text for the track; empty when no callback has the number or there is
        no track. */
    juce::String exportProperty (int attribute, const core::Ref<Track>& track) const;

private:
    RkbPropertyExporter() = default;

    static std::mutex& getLock();

    std::map<int, Callback> callbacks;

    JUCE_DECLARE_NON_COPYABLE (RkbPropertyExporter)
};

} // namespace tracks
