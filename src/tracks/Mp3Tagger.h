#pragma once

#include "tracks/MediaTagger.h"

#include <cstddef>
#include <functional>

namespace TagLib
{
class Tag;
}

namespace tracks
{

/** The tags of MP3 files, in their ID3v2 tag through TagLib, and their technical properties
    through mpg123. Beside the standard frames it keeps three values of its own: the exact
    tempo ("COMM" described "Brelvox_BPM", two decimals, used while it agrees with "TBPM"), the
    gain ("COMM" described "Brelvox_Gain", one decimal) and the rating with the play count (one
    "POPM" frame with the e-mail "Brelvox"). Texts read pass through composeText and, all but
    the comment, fixEightBitText. Every write edits a copy of the file and renames it over the
    file (TagFiles::rewrite). */
class Mp3Tagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    /** True when TagLib opened the file and mpg123 accepted it. */
    bool read (bool readArtwork) override;

    bool setTitle (const juce::String& text) override;
    bool setArtist (const juce::String& text) override;
    bool setAlbum (const juce::String& text) override;
    bool setGenre (const juce::String& text) override;
    /** False when the file has no ID3v2 tag. */
    bool setComment (const juce::String& text) override;
    bool setYear (int year) override;
    bool setRating (int rating) override;
    bool setBpm (double bpm) override;
    bool setTrackNumber (int number) override;
    bool setRemixer (const juce::String& text) override;
    bool setProducer (const juce::String& text) override;
    bool setLabel (const juce::String& text) override;
    bool setKey (const juce::String& text) override;
    bool setGrouping (const juce::String& text) override;
    bool setAlbumArtist (const juce::String& text) override;
    bool setDisc (std::int16_t number) override;
    bool setMixName (const juce::String& text) override;
    bool setOriginalArtist (const juce::String& text) override;
    bool setGain (float gain) override;
    juce::Image readArtwork (const juce::String& description) override;
    /** A PNG, JPEG or GIF file named ".jpg", ".png" or ".gif" (any case) replaces the picture
        with the description as the front cover; anything else is refused and nothing removed. */
    bool writeArtwork (const juce::File& imageFile, const juce::String& description) override;
    /** True when a picture with the description (the first one, when empty) was removed. */
    bool removeArtwork (const juce::String& description) override;
    bool incrementPlayCount() override;
    bool resetPlayCount() override;
    bool setPlayCount (int count) override;

    /** The kind of the VBR header in the first MPEG frame given by its bytes (from its frame
        header on): "Xing" marks a variable bit rate, "Info" a constant one that an encoder
        described all the same. */
    enum class VbrHeader { none, xing, info };
    static VbrHeader vbrHeaderOfFrame (const void* data, std::size_t size) noexcept;

private:
    bool writeBasic (const std::function<void (TagLib::Tag&)>& change);
    bool writeTextFrame (const char* frameId, const juce::String& text);
    bool writeDescribedComment (const char* description, const juce::String& text);
    bool writePopularimeter();
};

} // namespace tracks
