#include "tracks/XiphTaggers.h"

#include "tracks/FileType.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TagFiles.h"

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/flacproperties.h>
#include <taglib/vorbisfile.h>
#include <taglib/vorbisproperties.h>
#include <taglib/xiphcomment.h>

namespace tracks
{

using TagFiles::fromTag;
using TagFiles::tagPath;
using TagFiles::toTag;

namespace
{
void readBasicTag (MediaFileInfo& info, const TagLib::Tag& tag)
{
    if (const auto title = fromTag (tag.title()); title.isNotEmpty())
        info.title = title;

    info.artist = fromTag (tag.artist());
    info.album = fromTag (tag.album());
    info.genre = fromTag (tag.genre());
    info.comment = fromTag (tag.comment());
    info.trackNumber = (int) juce::jmin (tag.track(), 2147483647u);
    info.year = (int) juce::jmin (tag.year(), 2147483647u);
}

void readProperties (MediaFileInfo& info, const TagLib::AudioProperties& properties)
{
    info.duration = properties.lengthInSeconds() * 1000.0;
    info.sampleRate = properties.sampleRate();
    info.channelMode = properties.channels() == 1 ? "Mono" : "Stereo";
}

juce::Image decodeFlacPicture (const TagLib::FLAC::Picture& picture)
{
    const auto& data = picture.data();
    return TagFiles::decodePicture (data.data(), data.size());
}
} // namespace

/** FLAC files must open as FLAC, Ogg Vorbis files as Ogg Vorbis. */
static bool writeBasic (const MediaFileInfo& info, const juce::File& file, const std::function<void (TagLib::Tag&)>& change)
{
    if (info.fileType == FileType::flac)
        return TagFiles::writeBasicTagOf<TagLib::FLAC::File> (file, change);

    return TagFiles::writeBasicTagOf<TagLib::Ogg::Vorbis::File> (file, change);
}

//==============================================================================
bool XiphTagger::setTitle (const juce::String& text)
{
    return writeBasic (info, getFile(), [&] (TagLib::Tag& tag) { tag.setTitle (toTag (text)); });
}

bool XiphTagger::setArtist (const juce::String& text)
{
    return writeBasic (info, getFile(), [&] (TagLib::Tag& tag) { tag.setArtist (toTag (text)); });
}

bool XiphTagger::setAlbum (const juce::String& text)
{
    return writeBasic (info, getFile(), [&] (TagLib::Tag& tag) { tag.setAlbum (toTag (text)); });
}

bool XiphTagger::setGenre (const juce::String& text)
{
    return writeBasic (info, getFile(), [&] (TagLib::Tag& tag) { tag.setGenre (toTag (text)); });
}

bool XiphTagger::setComment (const juce::String& text)
{
    return writeBasic (info, getFile(), [&] (TagLib::Tag& tag) { tag.setComment (toTag (text)); });
}

bool XiphTagger::setYear (int year)
{
    return writeBasic (info, getFile(), [&] (TagLib::Tag& tag) { tag.setYear ((unsigned int) juce::jmax (0, year)); });
}

bool XiphTagger::setTrackNumber (int number)
{
    return writeBasic (info, getFile(), [&] (TagLib::Tag& tag) { tag.setTrack ((unsigned int) juce::jmax (0, number)); });
}

//==============================================================================
bool FlacTagger::read (bool readArtwork)
{
    TagLib::FLAC::File flac (tagPath (getFile()), true, TagLib::AudioProperties::Average);

    if (! flac.isValid())
        return false;

    if (auto* tag = flac.tag())
        readBasicTag (info, *tag);

    const auto* properties = flac.audioProperties();

    if (properties == nullptr)
        return false;

    info.bitrate = properties->bitrate();
    readProperties (info, *properties);

    if (readArtwork)
        info.artwork = this->readArtwork ({});

    return true;
}

juce::Image FlacTagger::readArtwork (const juce::String&)
{
    const auto file = getFile();

    if (info.fileType != FileType::flac || ! file.existsAsFile())
        return {};

    TagLib::FLAC::File flac (tagPath (file), false);

    if (! flac.isValid())
        return {};

    for (const auto* picture : flac.pictureList())
        if (auto image = decodeFlacPicture (*picture); image.isValid())
            return image;

    return {};
}

//==============================================================================
bool OggVorbisTagger::read (bool readArtwork)
{
    TagLib::Ogg::Vorbis::File ogg (tagPath (getFile()), true, TagLib::AudioProperties::Average);

    if (! ogg.isValid())
        return false;

    if (auto* comment = ogg.tag())
    {
        readBasicTag (info, *comment);

        if (comment->contains ("DISCNUMBER"))
        {
            const auto values = comment->fieldListMap()["DISCNUMBER"];

            if (! values.isEmpty())
                info.disc = TagFiles::leadingWholeNumber (fromTag (values.front()));
        }
    }

    const auto* properties = ogg.audioProperties();

    if (properties == nullptr)
        return false;

    const auto variable = properties->bitrateMaximum() != properties->bitrateNominal()
                          || properties->bitrateMinimum() != properties->bitrateNominal();
    info.bitrate = variable ? -properties->bitrate() : properties->bitrate();
    readProperties (info, *properties);

    if (readArtwork)
        info.artwork = this->readArtwork ({});

    return true;
}

juce::Image OggVorbisTagger::readArtwork (const juce::String&)
{
    const auto file = getFile();

    if (info.fileType != FileType::ogg || ! file.existsAsFile())
        return {};

    TagLib::Ogg::Vorbis::File ogg (tagPath (file), false);
    auto* comment = ogg.isValid() ? ogg.tag() : nullptr;

    if (comment == nullptr)
        return {};

    // TagLib has already decoded the "METADATA_BLOCK_PICTURE" fields (dropping those that are
    // not picture blocks); only the first counts, and only as a PNG or JPEG picture.
    const auto pictures = comment->pictureList();

    if (pictures.isEmpty())
        return {};

    const auto mimeType = fromTag (pictures.front()->mimeType());

    if (mimeType != "image/png" && mimeType != "image/jpeg")
        return {};

    return decodeFlacPicture (*pictures.front());
}

} // namespace tracks
