#pragma once

#include "lube/Value.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/Track.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace tracks
{

/** A track read straight from a media file, without the collection: the file browser's tracks,
    files on their way into the collection, downloads of remote services. Every property comes
    from the file's tags and media properties, read once when the track is made; a store changes
    only the value held in memory and never the file.

    Building one reads the file, synchronously on the calling thread. Reading and storing
    properties: one thread at a time (normally the message thread). Not copyable. */
class FileTrack : public Track
{
public:
    /** Reads the file's tags (without its artwork). The owner may be null. */
    FileTrack (stuff::Rows* owner, const juce::File& file);
    ~FileTrack() override;

    /** The 64-bit hash of the full path: h = h * 101 + code point, from 0, modulo 2^64. */
    lube::Id getId() const override;
    /** The file name without its extension. */
    void getDisplayText (juce::String& text) const override;
    /** Never: the browser does not edit file tracks in place. */
    bool isPropertyEditable (lube::Id) const override { return false; }

    /** The file's current field for the property, as that property's value type. The returned
        reference lives as long as the track; its content changes when the property is read
        again. */
    const lube::Value& getValue (lube::Id property) const override;

    /** Stores into memory only: the tag texts, year, rating (refused above 255), tempo (taken
        to the nearest whole number, ties to even), track number and key. Anything else is
        refused. */
    bool doSetValue (lube::Id property, const lube::Value& value) override;

    /** Keeps the artwork as the answer for property 27 and announces the change. */
    void setArtwork (const lube::Value& artwork) override;

    juce::File getFile() const override { return file; }
    /** File tracks have no analysis file. */
    juce::File getAnalysisFile() const override { return {}; }

    /** The hash of a path as getId makes it. */
    static std::uint64_t hashPath (const juce::String& path) noexcept;

private:
    static constexpr std::uint64_t lastCachedId = 44;

    const juce::File file;
    MediaFileInfo info;
    lube::Value artworkValue;
    mutable std::array<lube::Value, lastCachedId + 1> cache;

    JUCE_DECLARE_NON_COPYABLE (FileTrack)
};

/** The cover image of the file scaled to fit 100 by 100 pixels keeping its proportions, as a
    new artwork object; a new empty artwork object when the file has none. */
class ArtworkObject;
core::Ref<ArtworkObject> makeArtworkThumbnail (const juce::String& path);
/** The same for a picture already read; a null picture gives the empty artwork. Any thread. */
core::Ref<ArtworkObject> makeArtworkThumbnail (const juce::Image& image);

} // namespace tracks
