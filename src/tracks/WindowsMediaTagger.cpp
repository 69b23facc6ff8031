#include "tracks/WindowsMediaTagger.h"

#include "core/OutsideText.h"
#include "tracks/FileType.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TagFiles.h"

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asfproperties.h>
#include <taglib/asftag.h>
#include <taglib/fileref.h>

namespace tracks
{

using TagFiles::fromTag;
using TagFiles::tagPath;
using TagFiles::toTag;

namespace
{
juce::String attributeText (const TagLib::ASF::Tag& tag, const char* name)
{
    if (! tag.contains (name))
        return {};

    const auto values = tag.attribute (name);
    return values.isEmpty() ? juce::String() : fromTag (values.front().toString());
}

bool isStarText (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("*");
}
} // namespace

juce::String WindowsMediaTagger::ratingText (int rating, const juce::String& currentText)
{
    const auto stars = juce::jlimit (0, 5, TagFiles::roundHalfEven (rating / 51.0));

    if (stars == 0)
        return {};

    if (currentText.isNotEmpty() && TagFiles::leadingWholeNumber (currentText) < 1)
        return juce::String::repeatedString ("*", stars);

    return juce::String (stars);
}

int WindowsMediaTagger::ratingOfText (const juce::String& text)
{
    const auto number = TagFiles::leadingWholeNumber (text);

    if (number >= 1)
        return (int) juce::jmin ((std::int64_t) number * 51, (std::int64_t) 255);

    // The program writes stars for a file that already held stars; read them back the same way.
    if (isStarText (text))
        return juce::jmin (text.length() * 51, 255);

    return -1;
}

juce::String WindowsMediaTagger::discText (int disc, const juce::String& currentText)
{
    const auto separator = currentText.indexOf ("//");
    const auto rest = separator >= 0 ? currentText.substring (separator) : juce::String();

    if (rest.isEmpty())
        return juce::String (disc) + "//" + juce::String (disc);

    return juce::String (disc) + rest;
}

//==============================================================================
bool WindowsMediaTagger::read (bool readArtwork)
{
    MediaInfoTagger::read (readArtwork);

    TagLib::ASF::File asf (tagPath (getFile()), true, TagLib::AudioProperties::Average);

    if (! asf.isValid())
        return false;

    if (auto* tag = asf.tag())
    {
        if (const auto title = fromTag (tag->title()); title.isNotEmpty())
            info.title = title;

        info.artist = fromTag (tag->artist());
        info.album = fromTag (tag->album());
        info.genre = fromTag (tag->genre());
        info.comment = fromTag (tag->comment());
        info.trackNumber = (int) juce::jmin (tag->track(), 2147483647u);
        info.year = (int) juce::jmin (tag->year(), 2147483647u);

        const auto copy = [&] (const char* name, juce::String& field)
        {
            if (tag->contains (name))
                field = attributeText (*tag, name);
        };

        copy ("WM/AlbumArtist", info.albumArtist);

        if (tag->contains ("WM/BeatsPerMinute"))
            info.bpm = TagFiles::leadingWholeNumber (attributeText (*tag, "WM/BeatsPerMinute"));

        copy ("WM/InitialKey", info.key);
        copy ("WM/Composer", info.producer);

        if (tag->contains ("WM/PartOfSet"))
            info.disc = TagFiles::leadingWholeNumber (attributeText (*tag, "WM/PartOfSet"));

        if (tag->contains ("WM/SharedUserRating"))
            if (const auto rating = ratingOfText (attributeText (*tag, "WM/SharedUserRating")); rating >= 0)
                info.rating = rating;

        copy ("WM/OriginalArtist", info.originalArtist);
        copy ("WM/Publisher", info.label);
        copy ("WM/ContentGroupDescription", info.grouping);
        copy ("WM/SubTitle", info.mixName);
    }

    const auto* properties = asf.audioProperties();

    if (properties == nullptr)
        return false;

    info.duration = properties->lengthInSeconds() * 1000.0;
    info.bitrate = properties->bitrate();
    info.sampleRate = properties->sampleRate();
    info.channelMode = properties->channels() == 1 ? "Mono" : "Stereo";

    if (readArtwork)
        info.artwork = this->readArtwork ({});

    return true;
}

juce::Image WindowsMediaTagger::readArtwork (const juce::String&)
{
    if (info.fileType != FileType::wmv && info.fileType != FileType::wma && info.fileType != FileType::cdg)
        return {};

    TagLib::ASF::File asf (tagPath (getFile()), false);
    auto* tag = asf.isValid() ? asf.tag() : nullptr;

    if (tag == nullptr || ! tag->contains ("WM/Picture"))
        return {};

    const auto values = tag->attribute ("WM/Picture");

    if (values.isEmpty())
        return {};

    const auto picture = values.front().toPicture();

    if (! picture.isValid())
        return {};

    const auto data = picture.picture();
    return TagFiles::decodePicture (data.data(), data.size());
}

//==============================================================================
bool WindowsMediaTagger::setTitle (const juce::String& text)
{
    return TagFiles::writeBasicTagOf<TagLib::ASF::File> (getFile(), [&] (TagLib::Tag& tag) { tag.setTitle (toTag (text)); });
}

bool WindowsMediaTagger::setArtist (const juce::String& text)
{
    return TagFiles::writeBasicTagOf<TagLib::ASF::File> (getFile(), [&] (TagLib::Tag& tag) { tag.setArtist (toTag (text)); });
}

bool WindowsMediaTagger::setAlbum (const juce::String& text)
{
    return TagFiles::writeBasicTagOf<TagLib::ASF::File> (getFile(), [&] (TagLib::Tag& tag) { tag.setAlbum (toTag (text)); });
}

bool WindowsMediaTagger::setGenre (const juce::String& text)
{
    return TagFiles::writeBasicTagOf<TagLib::ASF::File> (getFile(), [&] (TagLib::Tag& tag) { tag.setGenre (toTag (text)); });
}

bool WindowsMediaTagger::setComment (const juce::String& text)
{
    return TagFiles::writeBasicTagOf<TagLib::ASF::File> (getFile(), [&] (TagLib::Tag& tag) { tag.setComment (toTag (text)); });
}

bool WindowsMediaTagger::setYear (int year)
{
    return TagFiles::writeBasicTagOf<TagLib::ASF::File> (getFile(), [&] (TagLib::Tag& tag) { tag.setYear ((unsigned int) juce::jmax (0, year)); });
}

bool WindowsMediaTagger::setTrackNumber (int number)
{
    return TagFiles::writeBasicTagOf<TagLib::ASF::File> (getFile(), [&] (TagLib::Tag& tag) { tag.setTrack ((unsigned int) juce::jmax (0, number)); });
}

bool WindowsMediaTagger::writeAttribute (const char* name, const std::function<juce::String (const juce::String&)>& text)
{
    return TagFiles::rewrite (getFile(), [&] (const juce::File& copy)
    {
        TagLib::FileRef reference (tagPath (copy), false, TagLib::AudioProperties::Average);
        auto* tag = reference.isNull() ? nullptr : dynamic_cast<TagLib::ASF::Tag*> (reference.tag());

        if (tag == nullptr)
            return false;

        tag->setAttribute (name, TagLib::ASF::Attribute (toTag (text (attributeText (*tag, name)))));
        return reference.save();
    });
}

bool WindowsMediaTagger::setRating (int rating)
{
    return writeAttribute ("WM/SharedUserRating", [&] (const juce::String& current) { return ratingText (rating, current); });
}

bool WindowsMediaTagger::setBpm (double bpm)
{
    return writeAttribute ("WM/BeatsPerMinute", [&] (const juce::String&) { return juce::String (TagFiles::roundHalfEven (bpm)); });
}

bool WindowsMediaTagger::setDisc (std::int16_t number)
{
    return writeAttribute ("WM/PartOfSet", [&] (const juce::String& current) { return discText (number, current); });
}

#define ZINDO_ASF_TEXT_SETTER(method, attribute)                                               \
    bool WindowsMediaTagger::method (const juce::String& text)                                 \
    {                                                                                          \
        return writeAttribute (attribute, [&] (const juce::String&) { return text; });         \
    }

ZINDO_ASF_TEXT_SETTER (setProducer, "WM/Composer")
ZINDO_ASF_TEXT_SETTER (setLabel, "WM/Publisher")
ZINDO_ASF_TEXT_SETTER (setKey, "WM/InitialKey")
ZINDO_ASF_TEXT_SETTER (setGrouping, "WM/ContentGroupDescription")
ZINDO_ASF_TEXT_SETTER (setAlbumArtist, "WM/AlbumArtist")
ZINDO_ASF_TEXT_SETTER (setMixName, "WM/SubTitle")
ZINDO_ASF_TEXT_SETTER (setOriginalArtist, "WM/OriginalArtist")

#undef ZINDO_ASF_TEXT_SETTER

} // namespace tracks
