#pragma once

#include "core/Ref.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tracks
{

class BeatGridBase;
class Track;

/** The program that writes the file, as PRODUCT names it. */
struct RkbProduct
{
    juce::String name, version, company;
};

/** The product every export writes; the program sets its own at start-up. Any thread. */
void setRkbExportProduct (const RkbProduct& product);
RkbProduct getRkbExportProduct();

/** Where an export finds a track's beat grid: the collection installs one at start-up that
    gives the loaded analysis result's grid, or reads it from the track's analysis file. Null
    (or an empty grid) writes no TEMPO. Called on the export's thread. */
using RkbGridReader = std::function<std::unique_ptr<BeatGridBase> (const core::Ref<Track>& track)>;
void setRkbGridReader (RkbGridReader reader);

/** A folder or playlist to write: a folder has children, a playlist the row ids of its entries
    in order. */
struct RkbExportNode
{
    juce::String name;
    bool folder = false;
    std::vector<RkbExportNode> children;
    std::vector<std::int64_t> keys;
};

/** What the export writes: the collection's tracks one at a time (a null track is left out),
    the playlist tree and the smart playlists' folder. */
struct RkbExportSource
{
    int numTracks = 0;
    std::function<core::Ref<Track> (int index)> getTrack;
    RkbExportNode playlists;
    RkbExportNode smartPlaylists;
};

/** Hears of the export's progress and is asked whether to stop. Any member may be empty. */
struct RkbExportProgress
{
    std::function<bool()> shouldStop;
    std::function<void (double)> setProgress;
    std::function<void (const juce::String&)> setStatus;
};

/** The export target of a collection file: the same name with ".xml" for its extension
    ("main.zindodb" gives "main.xml" beside it). */
juce::File rkbExportTargetFor (const juce::File& collectionFile);

/** Counts of what an export wrote. */
struct RkbExportCounts
{
    int tracks = 0, playlists = 0, smartPlaylists = 0;
};

/** Writes the document to an unnamed file in the target's folder (O_TMPFILE; a file made with
    mkstemp where the file system has none), syncs it to the disk, names it and renames it over
    the target: a failed, stopped or killed export leaves no temporary file and an existing
    target byte for byte as it was. False with
    the reason when it did not write the target (stopped: "stopped"). On the calling thread. */
bool writeRkbExport (const juce::File& target, const RkbProduct& product, const RkbExportSource& source,
                     const RkbExportProgress& progress, RkbExportCounts& counts, juce::String& error);

} // namespace tracks
