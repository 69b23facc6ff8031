#pragma once

#include "core/Ref.h"
#include "tracks/list/TrackListTrack.h"

#include <map>

namespace tracks_db
{
class AnalysisResult;
}

namespace velqa
{

class ExtendedSampleMemoryReadWriter;

/** A hot sample held in memory: a copy of a region of a deck's track (44100 Hz, 16 bits),
    titled "Hot_" and the source's title, reporting 1411 kbit/s and the region's duration. It
    plays from the copy (getReader), carries the source's analysis cut to the region, and can
    be saved as a WAV file into "User Samples Directory", after which loading that file reuses
    the copy and the row stands for the file's collection track.

    Made by the memory-track list's factory (tracks_db::MemoryHotSamples). Message thread. */
class MemoryTrack : public tracks::TrackListTrack
{
public:
    explicit MemoryTrack (tracks::Track* source);
    /** The row of an entry of the collection's memory list (owner and entry the list's). */
    MemoryTrack (stuff::Rows* owner, tracks::Track* source, std::unique_ptr<tracks::TrackListTrackModel> entry);
    /** Gives the copy back to the media format manager. */
    ~MemoryTrack() override;

    /** Keeps the copy (one reference taken over from the caller's); the analysis becomes the
        source's, its beat grid cut to the range; the duration the range's. */
    void setSampleMemory (ExtendedSampleMemoryReadWriter* memory, double startMs, double lengthMs, double playbackRate);
    /** Another reference to the copy, for a slot (given back with the manager's releaseReader);
        null without one. */
    ExtendedSampleMemoryReadWriter* getReader();
    ExtendedSampleMemoryReadWriter* getSampleMemory() const noexcept { return sampleMemory; }
    /** The analysis carried, else an empty one. */
    core::Ref<tracks_db::AnalysisResult> getAnalysis() const;
    bool hasFile() const;

    /** Writes the copy as a 16-bit stereo 44100 Hz WAV file into "User Samples Directory",
        waiting for the writing thread, then files the copy under the file's path and exports
        the row to the collection. The error text ("Error while writing.") or empty on
        success; nothing is done without a copy. */
    juce::String saveAsFile();

    const lube::Value& getValue (lube::Id property) const override;
    bool doSetValue (lube::Id property, const lube::Value& value) override;
    /** A memory track has no location of its own. */
    juce::File getFile() const override { return {}; }

private:
    std::map<lube::Id, lube::Value> own;
    ExtendedSampleMemoryReadWriter* sampleMemory = nullptr;
    core::Ref<tracks_db::AnalysisResult> analysis;
};

} // namespace velqa
