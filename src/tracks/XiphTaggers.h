#pragma once

#include "tracks/MediaTagger.h"

namespace tracks
{

/** What FLAC and Ogg Vorbis files share: the seven fields of TagLib's basic tag are read and
    written; rating, tempo, gain, key, the other texts, play count and artwork writing are not
    stored in these formats (false). Every write edits a copy of the file and renames it over
    the file (TagFiles::rewrite). */
class XiphTagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    bool setTitle (const juce::String& text) override;
    bool setArtist (const juce::String& text) override;
    bool setAlbum (const juce::String& text) override;
    bool setGenre (const juce::String& text) override;
    bool setComment (const juce::String& text) override;
    bool setYear (int year) override;
    bool setTrackNumber (int number) override;
};

/** FLAC files (.flac): tags from the union of the file's tags, the picture from its picture
    blocks (the first that decodes, whatever its type). No disc number: it is not in the basic
    tag. */
class FlacTagger : public XiphTagger
{
public:
    using XiphTagger::XiphTagger;

    bool read (bool readArtwork) override;
    juce::Image readArtwork (const juce::String& description) override;
};

/** Ogg Vorbis files (.ogg): tags and "DISCNUMBER" from the Xiph comment, the picture from its
    "METADATA_BLOCK_PICTURE" field (a PNG or JPEG picture); a bit rate that varies is given
    negative. */
class OggVorbisTagger : public XiphTagger
{
public:
    using XiphTagger::XiphTagger;

    bool read (bool readArtwork) override;
    juce::Image readArtwork (const juce::String& description) override;
};

} // namespace tracks
