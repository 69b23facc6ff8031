#include "tracks/M4aTagger.h"

#include "core/OutsideText.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/MediaInfoFile.h"
#include "tracks/TagFiles.h"
#include "tracks/TrackPropertyIds.h"

#include <taglib/mp4file.h>
#include <taglib/mp4properties.h>
#include <taglib/mp4tag.h>

namespace tracks
{

using TagFiles::fromTag;
using TagFiles::tagPath;
using TagFiles::toTag;

namespace
{
constexpr const char* metaName = "BX_META";
constexpr const char* newMetaKey = "----:com.apple.iTunes:BX_META";

bool isMetaKey (const TagLib::String& key)
{
    const auto text = fromTag (key);
    return text.startsWith ("----:") && text.fromLastOccurrenceOf (":", false, false) == metaName;
}

/** The key of the item to write: the last one named "BX_META" whatever its mean, or a new one. */
TagLib::String metaKey (const TagLib::MP4::Tag& tag)
{
    TagLib::String found = newMetaKey;

    for (const auto& entry : tag.itemMap())
        if (isMetaKey (entry.first))
            found = entry.first;

    return found;
}

void setMeta (TagLib::MP4::Tag& tag, const juce::String& text)
{
    // The value ends with one zero byte, which its size counts.
    auto value = toTag (text);
    // (TagLib makes a one-character text only from UTF-16; from any other type it stays empty.)
    value += TagLib::String (wchar_t (0), TagLib::String::UTF16BE);
    TagLib::MP4::Item item { TagLib::StringList (value) };
    item.setAtomDataType (TagLib::MP4::TypeUTF8);
    tag.setItem (metaKey (tag), item);
}

void setText (TagLib::MP4::Tag& tag, const char* key, const juce::String& text)
{
    if (text.isEmpty())
        tag.removeItem (key);
    else
        tag.setItem (key, TagLib::StringList (toTag (text)));
}

juce::String itemText (const TagLib::MP4::Tag& tag, const char* key)
{
    if (! tag.contains (key))
        return {};

    const auto values = tag.item (key).toStringList();
    return values.isEmpty() ? juce::String() : fromTag (values.front());
}

void setTrack (TagLib::MP4::Tag& tag, int number)
{
    const auto total = tag.contains ("trkn") ? tag.item ("trkn").toIntPair().second : 0;
    tag.setItem ("trkn", TagLib::MP4::Item (number, total));
}

void setTempo (TagLib::MP4::Tag& tag, double bpm)
{
    TagLib::MP4::Item tempo (juce::jlimit (0, 65535, TagFiles::roundHalfEven (bpm)));
    tag.setItem ("tmpo", tempo);
}

bool editMp4 (const juce::File& file, const std::function<void (TagLib::MP4::Tag&)>& change)
{
    return TagFiles::rewrite (file, [&] (const juce::File& copy)
    {
        TagLib::MP4::File mp4 (tagPath (copy), false);
        auto* tag = mp4.isValid() ? mp4.tag() : nullptr;

        if (tag == nullptr)
            return false;

        change (*tag);
        return mp4.save();
    });
}

/** The number that starts the text after the marker. */
double numberAfter (const juce::String& text, const char* marker)
{
    return core::doubleFromText (text.fromFirstOccurrenceOf (marker, false, false));
}
} // namespace

//==============================================================================
juce::String M4aTagger::metaText (double bpm, float gain, int playCount, int rating)
{
    return "BPM" + TagFiles::fixedDecimalText (bpm, 2) + "|Gain" + TagFiles::fixedDecimalText (gain, 1) + "|POPM"
           + juce::String (playCount) + "|" + juce::String (rating);
}

M4aTagger::MetaValues M4aTagger::parseMetaText (const juce::String& text)
{
    MetaValues values;

    if (text.contains ("BPM"))
    {
        values.hasBpm = true;
        values.bpm = numberAfter (text, "BPM");
    }

    if (text.contains ("Gain"))
    {
        values.hasGain = true;
        values.gain = TagFiles::toFloat (numberAfter (text, "Gain"));
    }

    if (text.contains ("POPM"))
    {
        const auto rest = text.fromFirstOccurrenceOf ("POPM", false, false);
        values.hasPopm = true;
        values.playCount = core::intFromText (rest.containsChar ('|') ? rest.upToFirstOccurrenceOf ("|", false, false) : rest);
        values.rating = core::intFromText (rest.fromFirstOccurrenceOf ("|", false, false));
    }

    return values;
}

juce::String M4aTagger::videoCodecName (const juce::String& codecId, const juce::String& fallback)
{
    const auto code = codecId.toLowerCase();

    if (code.isEmpty() || code == "encv")
        return "Unknown - no media data name";

    if (code == "avc1" || code == "264b")
        return "H.264";

    if (code == "s263")
        return "H.263";

    if (code.startsWith ("mp4v"))
    {
        // MediaInfoLib appends the elementary stream's object type in hexadecimal.
        const auto objectType = code.fromFirstOccurrenceOf ("-", false, false).getHexValue32();

        if (objectType == 0x20)
            return "MPEG-4";
        if (objectType >= 0x60 && objectType <= 0x65)
            return "MPEG-2";
        if (objectType == 0x6a)
            return "MPEG-1";
        if (objectType == 0x6c)
            return "JPEG";
        if (objectType == 0xf0)
            return "YUV12";
        if (objectType == 0xf2)
            return "H.263";
        if (objectType == 0xf3)
            return "H.261";

        return fallback;
    }

    return codecId;
}

//==============================================================================
bool M4aTagger::read (bool readArtwork)
{
    const auto file = getFile();
    TagLib::MP4::File mp4 (tagPath (file), true, TagLib::AudioProperties::Average);

    if (mp4.isValid())
    {
        if (const auto* properties = mp4.audioProperties(); properties != nullptr && properties->sampleRate() > 0)
        {
            info.sampleRate = properties->sampleRate();
            info.duration = properties->lengthInMilliseconds();
            info.bitrate = properties->bitrate(); // replaced below by the exact figure when MediaInfoLib has it
            info.channelMode = properties->channels() == 2 ? "Stereo" : "Mono";
        }
    }

    {
        const MediaInfoFile media (file);

        // TagLib rounds the bit rate twice (128000 bit/s comes out as 129 kbit/s); the track's
        // declared rate, else the measured one, cut once.
        if (const auto audioBitrate = media.getAny (MediaInfoFile::Stream::audio, { "BitRate_Nominal", "BitRate" }); info.sampleRate > 0 && audioBitrate.isNotEmpty())
            info.bitrate = TagFiles::toInt (core::doubleFromText (audioBitrate) / 1000.0);
        const auto width = core::intFromText (media.get (MediaInfoFile::Stream::video, "Width"));
        const auto height = core::intFromText (media.get (MediaInfoFile::Stream::video, "Height"));
        const auto codecId = media.get (MediaInfoFile::Stream::video, "CodecID");
        const auto hasVideo = codecId.isNotEmpty() || width > 0;

        if (hasVideo)
        {
            info.frameRate = core::doubleFromText (media.get (MediaInfoFile::Stream::video, "FrameRate"));

            if (width > 0 && height > 0)
            {
                info.videoResolution = juce::String (width) + "x" + juce::String (height);
                info.mediaType = 1;
                info.aspectRatio = reducedAspectRatio (width, height);
            }

            if (info.duration == 0.0 && info.frameRate > 0.0)
                info.duration = std::floor (core::doubleFromText (media.get (MediaInfoFile::Stream::video, "Duration")));

            info.videoBitrate = TagFiles::toInt ((core::doubleFromText (media.get (MediaInfoFile::Stream::video, "BitRate")) + 500.0) / 1000.0);
            info.videoCodec = videoCodecName (codecId, info.videoCodec);
            info.colorBitDepth = "8 bits";
        }
    }

    if (auto* tag = mp4.isValid() ? mp4.tag() : nullptr)
    {
        const auto copyText = [&] (const char* key, juce::String& field)
        {
            if (tag->contains (key))
                field = itemText (*tag, key);
        };

        copyText ("\251nam", info.title);
        copyText ("\251ART", info.artist);
        copyText ("\251alb", info.album);
        copyText ("\251gen", info.genre);
        copyText ("\251cmt", info.comment);
        copyText ("\251wrt", info.producer);
        copyText ("\251grp", info.grouping);
        copyText ("aART", info.albumArtist);

        if (tag->contains ("\251day"))
            info.year = TagFiles::leadingWholeNumber (itemText (*tag, "\251day"));

        if (tag->contains ("trkn") && tag->item ("trkn").toIntPair().first != 0)
            info.trackNumber = tag->item ("trkn").toIntPair().first;

        if (tag->contains ("disk"))
            info.disc = tag->item ("disk").toIntPair().first;

        const auto hasTempo = tag->contains ("tmpo");
        const auto tempo = hasTempo ? tag->item ("tmpo").toInt() : 0;

        if (hasTempo)
            info.bpm = tempo;

        for (const auto& entry : tag->itemMap())
        {
            if (! isMetaKey (entry.first))
                continue;

            for (const auto& value : entry.second.toStringList())
            {
                const auto meta = parseMetaText (fromTag (value));

                if (meta.hasBpm && (! hasTempo || TagFiles::roundHalfEven (meta.bpm) == tempo))
                    info.bpm = meta.bpm;

                if (meta.hasGain)
                    info.gain = meta.gain;

                if (meta.hasPopm)
                {
                    info.playCount = meta.playCount;
                    info.rating = meta.rating;
                }
            }
        }

        if (readArtwork)
            info.artwork = this->readArtwork ({});
    }

    return info.sampleRate != 0;
}

juce::Image M4aTagger::readArtwork (const juce::String&)
{
    const auto file = getFile();

    if (! file.existsAsFile())
        return {};

    TagLib::MP4::File mp4 (tagPath (file), false);
    auto* tag = mp4.isValid() ? mp4.tag() : nullptr;

    if (tag == nullptr || ! tag->contains ("covr"))
        return {};

    const auto covers = tag->item ("covr").toCoverArtList();

    if (covers.isEmpty())
        return {};

    const auto data = covers.front().data();
    return TagFiles::decodePicture (data.data(), data.size());
}

bool M4aTagger::writeArtwork (const juce::File& imageFile, const juce::String&)
{
    // The picture is checked as for the other formats; MPEG-4 covers are not written.
    if (auto bytes = core::readFileBytes (imageFile, TagFiles::maximumPictureBytes))
        juce::ignoreUnused (TagFiles::isPictureData (bytes->getData(), bytes->getSize()));

    return false;
}

//==============================================================================
bool M4aTagger::setTitle (const juce::String& text)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251nam", text); });
}

bool M4aTagger::setArtist (const juce::String& text)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251ART", text); });
}

bool M4aTagger::setAlbum (const juce::String& text)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251alb", text); });
}

bool M4aTagger::setGenre (const juce::String& text)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251gen", text); });
}

bool M4aTagger::setComment (const juce::String& text)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251cmt", text); });
}

bool M4aTagger::setYear (int year)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251day", juce::String (year)); });
}

bool M4aTagger::setTrackNumber (int number)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setTrack (tag, number); });
}

bool M4aTagger::setProducer (const juce::String& text)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251wrt", text); });
}

bool M4aTagger::setGrouping (const juce::String& text)
{
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setText (tag, "\251grp", text); });
}

bool M4aTagger::writeMeta()
{
    const auto text = metaText (info.bpm, info.gain, info.playCount, info.rating);
    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag) { setMeta (tag, text); });
}

bool M4aTagger::setBpm (double bpm)
{
    info.bpm = bpm;
    const auto text = metaText (info.bpm, info.gain, info.playCount, info.rating);

    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag)
    {
        setMeta (tag, text);
        setTempo (tag, bpm);
    });
}

bool M4aTagger::setGain (float gain)
{
    info.gain = gain;
    return writeMeta();
}

bool M4aTagger::setPlayCount (int count)
{
    info.playCount = count;
    return writeMeta();
}

bool M4aTagger::setRating (int rating)
{
    info.rating = rating & 0xff;
    return writeMeta();
}

bool M4aTagger::writeAll (const PropertyMap& values)
{
    using namespace PropertyValues;
    namespace ids = TrackPropertyIds;

    return editMp4 (getFile(), [&] (TagLib::MP4::Tag& tag)
    {
        setText (tag, "\251nam", text (values, ids::name));
        setText (tag, "\251ART", text (values, ids::artist));
        setText (tag, "\251alb", text (values, ids::album));
        setText (tag, "\251gen", text (values, ids::genre));
        setText (tag, "\251cmt", text (values, ids::comments));
        setText (tag, "\251day", juce::String (wholeNumber (values, ids::year)));
        setMeta (tag, metaText (number (values, ids::bpm), gain (values, ids::gainDb), wholeNumber (values, ids::counter),
                                wholeNumber (values, ids::rating)));
        setTempo (tag, number (values, ids::bpm));
        setTrack (tag, wholeNumber (values, ids::track));
        setText (tag, "\251wrt", text (values, ids::producer));
        setText (tag, "\251grp", text (values, ids::grouping));
    });
}

} // namespace tracks
