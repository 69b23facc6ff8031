#pragma once

#include "lube/Id.h"
#include "lube/Value.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>

namespace tracks
{

class MediaFileInfo;

/** A track's properties by id, as the collection and the file tracks hold them. */
using PropertyMap = std::map<lube::Id, lube::Value>;

/** The reader and writer of one file format's tags. Made and owned by a MediaFileInfo, which
    it fills when reading and whose other fields it reads when writing. Every operation opens
    the file, works, saves and closes it: nothing stays open between calls. Each write answers
    true only when the value was stored in the file; a value the format cannot store answers
    false. Not thread-safe: the owner serialises calls; never on the audio thread (each write
    rewrites the file). */
class MediaTagger
{
public:
    explicit MediaTagger (MediaFileInfo& owner) noexcept : info (owner) {}
    virtual ~MediaTagger() = default;

    /** Fills the owner's fields from the file; the artwork only when asked. */
    virtual bool read (bool readArtwork) = 0;

    /** Writes every tag of the map with this tagger's single setters, in a fixed order, the
        tempo rounded to a whole number. False when a property that the file type can store
        was not stored (properties it cannot store do not count), and false for a file type
        that stores none. */
    virtual bool writeAll (const PropertyMap& values);

    virtual bool setTitle (const juce::String&) { return false; }
    virtual bool setArtist (const juce::String&) { return false; }
    virtual bool setAlbum (const juce::String&) { return false; }
    virtual bool setGenre (const juce::String&) { return false; }
    virtual bool setComment (const juce::String&) { return false; }
    virtual bool setYear (int) { return false; }
    virtual bool setRating (int) { return false; }
    virtual bool setBpm (double) { return false; }
    virtual bool setTrackNumber (int) { return false; }
    virtual bool setRemixer (const juce::String&) { return false; }
    virtual bool setProducer (const juce::String&) { return false; }
    virtual bool setLabel (const juce::String&) { return false; }
    virtual bool setKey (const juce::String&) { return false; }
    virtual bool setGrouping (const juce::String&) { return false; }
    virtual bool setAlbumArtist (const juce::String&) { return false; }
    virtual bool setDisc (std::int16_t) { return false; }
    virtual bool setMixName (const juce::String&) { return false; }
    virtual bool setOriginalArtist (const juce::String&) { return false; }
    virtual bool setGain (float) { return false; }
    /** The embedded picture with the description (any, when empty); a null image without one. */
    virtual juce::Image readArtwork (const juce::String&) { return {}; }
    virtual bool writeArtwork (const juce::File&, const juce::String&) { return false; }
    virtual bool removeArtwork (const juce::String&) { return false; }
    virtual bool incrementPlayCount() { return false; }
    virtual bool resetPlayCount() { return false; }
    virtual bool setPlayCount (int) { return false; }

protected:
    /** The file that is read and written. */
    juce::File getFile() const;

    MediaFileInfo& info;

    JUCE_DECLARE_NON_COPYABLE (MediaTagger)
};

/** Every file type without a reader: nothing is read and nothing can be written. */
class UnsupportedMediaTagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    bool read (bool) override { return false; }
};

/** Values of a property map as the setters take them: a missing id reads as the type's empty
    value (the empty text, 0, or not-a-number for the gain). */
namespace PropertyValues
{
juce::String text (const PropertyMap& values, lube::Id id);
double number (const PropertyMap& values, lube::Id id);
int wholeNumber (const PropertyMap& values, lube::Id id);
float gain (const PropertyMap& values, lube::Id id);
} // namespace PropertyValues

} // namespace tracks
