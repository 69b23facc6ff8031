#pragma once

#include "tracks/MediaInfoTagger.h"

namespace tracks
{

/** WMA and WMV files: first read as by the MediaInfo tagger, then the ASF tag through TagLib
    on top (its basic fields replace what MediaInfoLib found, empty ones included). Writes the
    basic fields, the tempo, the rating (as 1 to 5 stars in "WM/SharedUserRating") and eight
    "WM/..." attributes; remixer, gain, play count and artwork are not stored (false). Every
    write edits a copy of the file and renames it over the file (TagFiles::rewrite). */
class WindowsMediaTagger : public MediaInfoTagger
{
public:
    using MediaInfoTagger::MediaInfoTagger;

    bool read (bool readArtwork) override;
    /** The "WM/Picture" of WMV, WMA and CDG files; a null image for every other type. */
    juce::Image readArtwork (const juce::String& description) override;

    bool setTitle (const juce::String& text) override;
    bool setArtist (const juce::String& text) override;
    bool setAlbum (const juce::String& text) override;
    bool setGenre (const juce::String& text) override;
    bool setComment (const juce::String& text) override;
    bool setYear (int year) override;
    bool setTrackNumber (int number) override;
    bool setRating (int rating) override;
    bool setBpm (double bpm) override;
    bool setProducer (const juce::String& text) override;
    bool setLabel (const juce::String& text) override;
    bool setKey (const juce::String& text) override;
    bool setGrouping (const juce::String& text) override;
    bool setAlbumArtist (const juce::String& text) override;
    bool setDisc (std::int16_t number) override;
    bool setMixName (const juce::String& text) override;
    bool setOriginalArtist (const juce::String& text) override;

    /** The "WM/SharedUserRating" text for a rating 0 to 255 given the current text: stars =
        rating / 51 rounded (a half to even); none gives the empty text; a current text of
        stars ("***") gives stars again, anything else the number. */
    static juce::String ratingText (int rating, const juce::String& currentText);

    /** The rating a "WM/SharedUserRating" text gives: a number n from 1 on gives n x 51 (at
        most 255); a text of stars gives 51 per star; anything else none (-1). */
    static int ratingOfText (const juce::String& text);

    /** The "WM/PartOfSet" text for a disc number given the current text: "2//2" without a
        current "//" part, else the number followed by the current text's "//" part. */
    static juce::String discText (int disc, const juce::String& currentText);

private:
    bool writeAttribute (const char* name, const std::function<juce::String (const juce::String& current)>& text);
};

} // namespace tracks
