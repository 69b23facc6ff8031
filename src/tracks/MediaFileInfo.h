#pragma once

#include "tracks/MediaTagger.h"
#include "tracks/VirtualTrack.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

namespace tracks
{

/** The tags and technical properties of one media file, with the tagger of its format. Every
    file track holds one to answer its properties, and the collection's track tagger holds one
    to write a user's edits into the file (with write-through on). Reading happens at
    construction (open); the fields are public data afterwards.

    Not thread-safe: one thread at a time (the collection's tagger serialises its calls); never
    on the audio thread, since reading and writing open the file and a write rewrites it. */
class MediaFileInfo
{
public:
    /** Reads the file at the path (through open). For a virtual-track file (".zindomedia") the
        record is read and its audio file is the file read. */
    MediaFileInfo (const juce::String& path, bool readArtwork);

    /** Only classifies the path, for reading the artwork: for a virtual-track file its video
        file and the position of the video part. */
    explicit MediaFileInfo (const juce::String& path);

    ~MediaFileInfo();

    /** Reads the file anew: the fields are reset, the file's type chooses the tagger, and the
        tagger fills the fields. A path that is no regular file gets no tagger. */
    void open (bool readArtwork);

    /** Every field back to its default except the paths, the virtual-track record, the
        artwork and the write-through flag; the tagger is deleted. */
    void reset();

    /** When on, each setter also writes its value into the file. A virtual-track file is never
        written, so for one the flag stays off whatever is asked. */
    void setWriteThrough (bool on);
    bool isWriteThrough() const noexcept { return writeThrough; }

    // Each setter stores the value, then with write-through on answers whether the tagger
    // stored it in the file (false when there is no tagger: nothing was stored); with
    // write-through off it answers true.
    bool setTitle (const juce::String& text);
    bool setArtist (const juce::String& text);
    bool setAlbum (const juce::String& text);
    bool setGenre (const juce::String& text);
    bool setComment (const juce::String& text);
    bool setYear (int newYear);
    /** Outside 0 to 255: nothing changes, false. */
    bool setRating (int newRating);
    bool setBpm (double newBpm);
    bool setTrackNumber (int number);
    bool setRemixer (const juce::String& text);
    bool setProducer (const juce::String& text);
    bool setLabel (const juce::String& text);
    bool setKey (const juce::String& text);
    bool setGrouping (const juce::String& text);
    bool setAlbumArtist (const juce::String& text);
    bool setDisc (std::int16_t number);
    bool setMixName (const juce::String& text);
    bool setOriginalArtist (const juce::String& text);
    bool setGain (float newGain);
    bool setPlayCount (int count);

    /** Stores the tag values of the map (ids 2 to 17 and 29 to 32; a missing id as the empty
        value) and, with write-through on, writes them all through the tagger. */
    bool setValues (const PropertyMap& values);

    /** Whether this file's type can store the property. */
    bool canWrite (lube::Id property) const;
    /** Whether a file at the path could store the property. */
    static bool canWriteFile (const juce::String& path, lube::Id property);

    /** The artwork of the file (of a virtual track's video part, at its position), read on its
        own; a null image when there is none. */
    static juce::Image readArtworkOfFile (const juce::String& path, const juce::String& description);

    juce::String title;
    juce::String artist;
    juce::String album;
    juce::String genre;
    juce::String comment;
    int year = 0;
    int rating = 0;
    double bpm = 0.0;
    int trackNumber = 0;
    juce::String remixer;
    juce::String producer;
    juce::String label;
    juce::String key;
    juce::String grouping;
    juce::String albumArtist;
    int disc = 0;
    juce::String mixName;
    juce::String originalArtist;
    juce::Time releaseDate;
    int playCount = 0;
    int fileFormat = 0;
    int bitrate = 0;
    int bitDepth = 0;
    juce::String mediaPath;
    juce::String path;
    juce::Time dateCreated;
    juce::Time dateModified;
    juce::String videoResolution;
    int mediaType = 2;
    juce::String videoCodec;
    juce::String aspectRatio;
    juce::String colorBitDepth;
    double frameRate = 0.0;
    int videoBitrate = 0;
    juce::String fileName;
    std::int64_t size = 0;
    int sampleRate = 0;
    juce::String channelMode;
    juce::String mpegVersion;
    double duration = 0.0;
    int fileType = 0;
    double sampleStart = -1.0;
    VirtualTrack virtualTrack;
    juce::Image artwork;
    float gain;
    std::unique_ptr<MediaTagger> tagger;

private:
    template <typename Store, typename Write>
    bool storeAndWrite (Store&& store, Write&& write);

    bool writeThrough = false;

    JUCE_DECLARE_NON_COPYABLE (MediaFileInfo)
};

/** The tagger of a file type (an unsupported one for types without a reader), and the format
    code and media type the file gets. */
std::unique_ptr<MediaTagger> createMediaTagger (int fileType, MediaFileInfo& owner);
int fileFormatOfType (int fileType) noexcept;
int mediaTypeOfType (int fileType) noexcept;

} // namespace tracks
