#pragma once

#include "tracks/MediaTagger.h"

namespace tracks
{

/** The tags of MPEG-4 files (.m4a, .aac, .mp4, .m4v) through TagLib's MP4 support, the audio
    properties from TagLib and the video track's from MediaInfoLib. The exact tempo, the gain,
    the play count and the rating live together in one freeform item named "BX_META":
    "BPM128.00|Gain-3.5|POPM7|204" followed by a zero byte. Every write edits a copy of the
    file and renames it over the file (TagFiles::rewrite), and answers whether it was saved. */
class M4aTagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    /** True when the file has an audio track with a sample rate. */
    bool read (bool readArtwork) override;
    /** Every field in one save; false when the save failed. */
    bool writeAll (const PropertyMap& values) override;

    bool setTitle (const juce::String& text) override;
    bool setArtist (const juce::String& text) override;
    bool setAlbum (const juce::String& text) override;
    bool setGenre (const juce::String& text) override;
    bool setComment (const juce::String& text) override;
    bool setYear (int year) override;
    bool setRating (int rating) override;
    /** Writes "BX_META" and the tempo item (the tempo rounded, a half to even), since a tempo
        item that disagreed with "BX_META" would hide the new tempo at the next read. */
    bool setBpm (double bpm) override;
    bool setTrackNumber (int number) override;
    /** The composer item, which read takes as the producer. */
    bool setProducer (const juce::String& text) override;
    bool setGrouping (const juce::String& text) override;
    bool setGain (float gain) override;
    bool setPlayCount (int count) override;
    juce::Image readArtwork (const juce::String& description) override;
    /** Checks the picture file and answers false: pictures are not written into MPEG-4 files. */
    bool writeArtwork (const juce::File& imageFile, const juce::String& description) override;

    /** The text of "BX_META" for the values. */
    static juce::String metaText (double bpm, float gain, int playCount, int rating);

    /** The fields a "BX_META" text gives; a part missing from the text is not set. */
    struct MetaValues
    {
        bool hasBpm = false, hasGain = false, hasPopm = false;
        double bpm = 0.0;
        float gain = 0.0f;
        int playCount = 0, rating = 0;
    };

    static MetaValues parseMetaText (const juce::String& text);

    /** The codec name of an MPEG-4 video track from its sample entry code (MediaInfoLib's
        CodecID: "avc1", "mp4v-20", ...); fallback when the code names nothing known. */
    static juce::String videoCodecName (const juce::String& codecId, const juce::String& fallback);

private:
    bool writeMeta();
};

} // namespace tracks
