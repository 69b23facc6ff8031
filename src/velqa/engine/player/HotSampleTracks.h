#pragma once

#include "core/Ref.h"
#include "tracks/Track.h"

#include <juce_core/juce_core.h>

namespace tracks_db
{
class MemoryHotSamples;
class PartialHotSamples;
} // namespace tracks_db

namespace velqa
{

class MemoryTrack;
class PartialTrack;

/** The rows a hot sample of a deck's track becomes, made by the hot-sample lists' factories
    through an export of the deck's track into the list: null when the list is not there or
    refuses the track. Message thread. */
core::Ref<PartialTrack> createPartialTrack (tracks::Track& deckTrack);
core::Ref<MemoryTrack> createMemoryTrack (tracks::Track& deckTrack);

/** Gives the two lists the factories of their rows (the partial track asks the video plug-in
    host for its flags). */
void installHotSampleRowFactories (tracks_db::PartialHotSamples& partial, tracks_db::MemoryHotSamples& memory);

/** Gives the collection's memory and partial lists the makers of their rows (memory and partial
    tracks), once, before any list is read. */
void installTrackFactories();

/** The URI under which the collection takes exported rows, making a collection track for each
    row's file. */
juce::String getCollectionExportUri();

/** Where a hot sample titled so is saved: "User Samples Directory", the title made into one safe
    file name (no folder separators, leading dots or control characters), the extension, and
    "_0", "_1"... before it while the name is taken. The folder is made when missing. An empty
    File when the folder cannot be made. */
juce::File makeHotSampleTarget (const juce::String& title, const juce::String& extension);

} // namespace velqa
