#pragma once

#include "core/Ref.h"
#include "tracks/Track.h"

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>

namespace tracks
{

/** The program-wide table of track attribute writers for the rekordbox XML export: one
    callback per attribute number, which answers the attribute's text for a track. Subsystems
    that know a property the export cannot read itself (the collection's colours and dates)
    register theirs at start-up.

    Created on first use under a lock of its own; deleted by the program's teardown. Any
    thread (the table is locked). Not copyable. */
class RkbPropertyExporter
{
public:
    /** Answers the attribute's text for the track. */
    using Callback = juce::String (*) (const core::Ref<Track>& track);

    /** Attribute numbers of the export. */
    enum Attribute
    {
        grouping = 10,
        dateAdded = 20,
        lastPlayed = 25,
        colour = 32
    };

    /** The program's exporter; null after deleteInstance. */
    static RkbPropertyExporter* getInstance();
    static void deleteInstance();

    /** Keeps the callback for the attribute, replacing an earlier one; a null callback removes
        it. */
    void registerProperty (int attribute, Callback callback);

    bool hasProperty (int attribute) const;

    /** The callback's text for the track; empty when no callback is registered or the track
        is null. */
    juce::String exportProperty (int attribute, const core::Ref<Track>& track) const;

private:
    RkbPropertyExporter() = default;
    friend struct RkbPropertyExporterAccess;

    mutable std::mutex lock;
    std::map<int, Callback> callbacks;

    JUCE_DECLARE_NON_COPYABLE (RkbPropertyExporter)
};

} // namespace tracks
