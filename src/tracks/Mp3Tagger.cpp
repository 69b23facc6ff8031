#include "tracks/Mp3Tagger.h"

#include "core/OutsideText.h"
#include "tracks/DateText.h"
#include "tracks/MP3AudioFormatMPG123.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/RatingFrame.h"
#include "tracks/TagFiles.h"
#include "vice/TagText.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/textidentificationframe.h>
#include <taglib/xingheader.h>

#include <cstring>
#include <memory>
#include <vector>

namespace tracks
{

using TagFiles::fromTag;
using TagFiles::tagPath;
using TagFiles::toTag;

namespace
{
constexpr const char* ownerEmail = "Brelvox";
constexpr const char* bpmDescription = "Brelvox_BPM";
constexpr const char* gainDescription = "Brelvox_Gain";

/** The header of a frame, which TagLib keeps to the frame classes; reached through a
    member pointer named in a derived class. */
struct FrameHeaders : TagLib::ID3v2::Frame
{
    static auto* of (const TagLib::ID3v2::Frame* frame) { return (frame->*(&FrameHeaders::header)) (); }
};

/** TagLib drops a frame flagged "discard when the tag is altered" when it saves: a frame the
    program writes must survive its own edit. */
void keepOnAlteration (TagLib::ID3v2::Frame* frame)
{
    FrameHeaders::of (frame)->setTagAlterPreservation (false);
}

/** A tag text as the program keeps it: composed, and repaired when it came from 8 bits. */
juce::String cleaned (const TagLib::String& text)
{
    return vice::fixEightBitText (vice::composeText (fromTag (text)));
}

juce::String firstFrameText (const TagLib::ID3v2::Tag& tag, const char* frameId)
{
    const auto& frames = tag.frameListMap()[frameId];
    return frames.isEmpty() ? juce::String() : fromTag (frames.front()->toString());
}

juce::String cleanedFrameText (const TagLib::ID3v2::Tag& tag, const char* frameId)
{
    const auto& frames = tag.frameListMap()[frameId];
    return frames.isEmpty() ? juce::String() : cleaned (frames.front()->toString());
}

/** Opens a copy of the file as MPEG, lets the change work on it and saves it; the copy
    replaces the file only when everything succeeded. */
bool editMpeg (const juce::File& file, const std::function<bool (TagLib::MPEG::File&)>& change)
{
    return TagFiles::rewrite (file, [&] (const juce::File& copy)
    {
        TagLib::MPEG::File mpeg (tagPath (copy), true, TagLib::AudioProperties::Average);

        // TagLib opens any file as MPEG; one without a single frame is not an MP3 to write to.
        return mpeg.isValid() && mpeg.firstFrameOffset() >= 0 && change (mpeg);
    });
}

void setTextFrame (TagLib::ID3v2::Tag& tag, const char* frameId, const juce::String& text)
{
    if (text.isEmpty())
    {
        tag.removeFrames (frameId);
        return;
    }

    const auto& frames = tag.frameListMap()[frameId];

    if (! frames.isEmpty())
    {
        keepOnAlteration (frames.front());
        frames.front()->setText (toTag (text));
        return;
    }

    auto* frame = new TagLib::ID3v2::TextIdentificationFrame (frameId, TagLib::ID3v2::FrameFactory::instance()->defaultTextEncoding());
    keepOnAlteration (frame);
    tag.addFrame (frame);
    frame->setText (toTag (text));
}

TagLib::ID3v2::CommentsFrame* findComment (TagLib::ID3v2::Tag& tag, const juce::String& description)
{
    for (auto* frame : tag.frameListMap()["COMM"])
        if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*> (frame))
            if (fromTag (comment->description()) == description)
                return comment;

    return nullptr;
}

TagLib::ID3v2::AttachedPictureFrame* findPicture (TagLib::ID3v2::Tag& tag, const juce::String& description)
{
    for (auto* frame : tag.frameListMap()["APIC"])
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*> (frame))
            if (description.isEmpty() || fromTag (picture->description()) == description)
                return picture;

    return nullptr;
}

juce::Image firstPicture (TagLib::ID3v2::Tag& tag, const juce::String& description)
{
    for (auto* frame : tag.frameListMap()["APIC"])
    {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*> (frame);

        if (picture == nullptr || (description.isNotEmpty() && fromTag (picture->description()) != description))
            continue;

        const auto& data = picture->picture();
        auto image = TagFiles::decodePicture (data.data(), data.size());

        if (image.isValid())
            return image;
    }

    return {};
}

/** The MIME type a picture file's name gives; empty for every other name (".jpeg" too). */
juce::String pictureMimeType (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".jpg")
        return "image/jpeg";

    if (extension == ".gif")
        return "image/gif";

    if (extension == ".png")
        return "image/png";

    return {};
}

/** A file stream read ahead in blocks, for mpg123: it reads each frame's header and body
    apart, looks at the end for a tag and goes back to the start after its scan, so unbuffered
    it costs several reads of the file a frame. Unlike juce::BufferedInputStream it keeps its
    block when the position moves back into it, and neither clears the block nor reads again
    when the file's end is in it. */
class ReadAheadFileStream final : public juce::InputStream
{
public:
    explicit ReadAheadFileStream (std::unique_ptr<juce::FileInputStream> fileStream)
        : source (std::move (fileStream)), length (source->getTotalLength())
    {
    }

    juce::int64 getTotalLength() override { return length; }
    juce::int64 getPosition() override { return position; }
    bool isExhausted() override { return position >= length; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = juce::jlimit ((juce::int64) 0, length, newPosition);
        return true;
    }

    int read (void* destination, int bytesWanted) override
    {
        auto* out = static_cast<char*> (destination);
        int done = 0;

        while (done < bytesWanted && position < length)
        {
            if (position < blockStart || position >= blockEnd)
            {
                if (! source->setPosition (position))
                    break;

                const auto got = source->read (block.data(), (int) block.size());

                if (got <= 0)
                    break;

                blockStart = position;
                blockEnd = position + got;
            }

            const auto count = (int) juce::jmin ((juce::int64) (bytesWanted - done), blockEnd - position);
            std::memcpy (out + done, block.data() + (position - blockStart), (size_t) count);
            done += count;
            position += count;
        }

        return done;
    }

private:
    std::unique_ptr<juce::FileInputStream> source;
    const juce::int64 length;
    std::vector<char> block = std::vector<char> (32768);
    juce::int64 blockStart = 0, blockEnd = 0, position = 0;
};

/** Whether the bytes hold one of the marks of the headers that TagLib's MPEG properties look
    for in a file's first frame ("Xing", "Info" or "VBRI"). */
bool mayHoldRateHeader (const TagLib::ByteVector& bytes)
{
    return bytes.find ("Xing") >= 0 || bytes.find ("Info") >= 0 || bytes.find ("VBRI") >= 0;
}
} // namespace

//==============================================================================
Mp3Tagger::VbrHeader Mp3Tagger::vbrHeaderOfFrame (const void* data, std::size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (bytes == nullptr || size < 4 || bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0)
        return VbrHeader::none;

    const auto version = (bytes[1] >> 3) & 3; // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    const auto mono = ((bytes[3] >> 6) & 3) == 3;

    if (version == 1)
        return VbrHeader::none;

    const std::size_t sideInformation = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const auto offset = 4 + sideInformation;

    if (size < offset + 4)
        return VbrHeader::none;

    if (std::memcmp (bytes + offset, "Xing", 4) == 0)
        return VbrHeader::xing;

    if (std::memcmp (bytes + offset, "Info", 4) == 0)
        return VbrHeader::info;

    return VbrHeader::none;
}

bool Mp3Tagger::read (bool readArtwork)
{
    const auto file = getFile();
    // TagLib's audio properties are read below, and only where the bit rate needs them.
    TagLib::MPEG::File mpeg (tagPath (file), false, TagLib::AudioProperties::Average);

    if (! mpeg.isValid())
        return false;

    if (auto* basic = mpeg.tag())
    {
        const auto title = cleaned (basic->title());

        if (title.isNotEmpty())
            info.title = title;

        info.artist = cleaned (basic->artist());
        info.album = cleaned (basic->album());
        info.genre = cleaned (basic->genre());
        info.trackNumber = (int) juce::jmin (basic->track(), 2147483647u);
        info.year = (int) juce::jmin (basic->year(), 2147483647u);
    }

    std::unique_ptr<juce::AudioFormatReader> reader;

    if (auto stream = file.createInputStream())
        reader.reset (MP3AudioFormatMPG123 (true).createReaderFor (new ReadAheadFileStream (std::move (stream)), true));

    if (reader == nullptr)
        return false;

    info.sampleRate = TagFiles::toInt (reader->sampleRate);
    info.duration = (double) reader->lengthInSamples * 1000.0 / reader->sampleRate;
    info.channelMode = reader->metadataValues["mode"];
    info.mpegVersion = reader->metadataValues["version"];

    // The start of the first frame, longer than any frame: TagLib looks for a rate header in
    // the first frame alone.
    TagLib::ByteVector frame;

    if (const auto offset = mpeg.firstFrameOffset(); offset >= 0)
    {
        mpeg.seek (offset);
        frame = mpeg.readBlock (4096);
    }

    const auto constantRate = reader->metadataValues["is_cbr"] == "true";

    // TagLib's properties give the bit rate of a variable-rate file, and tell a rate header in
    // the first frame. Without such a header they cost the most (TagLib looks for the last frame
    // backwards, byte by byte), and a constant rate that mpg123 found needs nothing of them.
    std::unique_ptr<TagLib::MPEG::Properties> properties;

    if (! constantRate || mayHoldRateHeader (frame))
        properties = std::make_unique<TagLib::MPEG::Properties> (&mpeg, TagLib::AudioProperties::Average);

    const auto tagLibBitrate = properties != nullptr ? properties->bitrate() : 0;
    auto variable = false;

    // TagLib takes an "Info" header (written by encoders into constant-rate files too) for a
    // Xing one; the first frame's own bytes tell them apart.
    if (properties != nullptr && properties->xingHeader() != nullptr)
        variable = vbrHeaderOfFrame (frame.data(), juce::jmin ((std::size_t) frame.size(), (std::size_t) 64)) != VbrHeader::info;

    if (variable)
        info.bitrate = -tagLibBitrate;
    else if (constantRate)
        info.bitrate = core::intFromText (reader->metadataValues["bitrate"]);
    else
        info.bitrate = -tagLibBitrate;

    reader.reset();

    // TagLib makes an empty ID3v2 tag for every file it opens; only a tag in the file counts.
    auto* tag = mpeg.hasID3v2Tag() ? mpeg.ID3v2Tag (false) : nullptr;

    if (tag == nullptr)
        return true;

    auto sawPlain = false, sawBpm = false, sawGain = false;
    auto bpmCandidate = 0.0;

    for (auto* frame : tag->frameListMap()["COMM"])
    {
        auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*> (frame);

        if (comment == nullptr)
            continue;

        const auto description = fromTag (comment->description());

        if (description.isEmpty())
        {
            info.comment = vice::composeText (fromTag (comment->text()));
            sawPlain = true;
        }
        else if (description == bpmDescription)
        {
            bpmCandidate = core::doubleFromText (fromTag (comment->text()));
            sawBpm = true;
        }
        else if (description == gainDescription)
        {
            info.gain = TagFiles::toFloat (core::doubleFromText (fromTag (comment->text())));
            sawGain = true;
        }

        if (sawPlain && sawBpm && sawGain)
            break;
    }

    const auto tbpm = TagFiles::leadingWholeNumber (firstFrameText (*tag, "TBPM"));
    info.bpm = tbpm;

    if (sawBpm && TagFiles::roundHalfEven (bpmCandidate) == tbpm)
        info.bpm = bpmCandidate;

    info.remixer = cleanedFrameText (*tag, "TPE4");
    info.producer = cleanedFrameText (*tag, "TCOM");
    info.label = cleanedFrameText (*tag, "TPUB");
    info.key = cleanedFrameText (*tag, "TKEY");
    info.grouping = cleanedFrameText (*tag, "TIT1");
    info.albumArtist = cleanedFrameText (*tag, "TPE2");
    info.disc = TagFiles::leadingWholeNumber (firstFrameText (*tag, "TPOS"));
    info.mixName = cleanedFrameText (*tag, "TIT3");
    info.originalArtist = cleanedFrameText (*tag, "TOPE");
    info.releaseDate = parseDateText (firstFrameText (*tag, "TDRL"));

    if (readArtwork)
        info.artwork = firstPicture (*tag, {});

    const auto& ratings = tag->frameListMap()["POPM"];

    if (! ratings.isEmpty())
    {
        const RatingFrame rating (ratings.front()->render(), FrameHeaders::of (ratings.front())->version());
        info.rating = rating.getRating();

        if (rating.getEmail() == ownerEmail)
            info.playCount = (int) juce::jmin (rating.getCounter(), 2147483647u);
    }

    return true;
}

//==============================================================================
bool Mp3Tagger::writeBasic (const std::function<void (TagLib::Tag&)>& change)
{
    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        change (*mpeg.tag());
        return mpeg.save();
    });
}

bool Mp3Tagger::setTitle (const juce::String& text)
{
    return writeBasic ([&] (TagLib::Tag& tag) { tag.setTitle (toTag (text)); });
}

bool Mp3Tagger::setArtist (const juce::String& text)
{
    return writeBasic ([&] (TagLib::Tag& tag) { tag.setArtist (toTag (text)); });
}

bool Mp3Tagger::setAlbum (const juce::String& text)
{
    return writeBasic ([&] (TagLib::Tag& tag) { tag.setAlbum (toTag (text)); });
}

bool Mp3Tagger::setGenre (const juce::String& text)
{
    return writeBasic ([&] (TagLib::Tag& tag) { tag.setGenre (toTag (text)); });
}

bool Mp3Tagger::setYear (int year)
{
    return writeBasic ([&] (TagLib::Tag& tag) { tag.setYear ((unsigned int) juce::jmax (0, year)); });
}

bool Mp3Tagger::setTrackNumber (int number)
{
    return writeBasic ([&] (TagLib::Tag& tag) { tag.setTrack ((unsigned int) juce::jmax (0, number)); });
}

bool Mp3Tagger::writeTextFrame (const char* frameId, const juce::String& text)
{
    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        auto* tag = mpeg.ID3v2Tag (true);

        if (tag == nullptr)
            return false;

        setTextFrame (*tag, frameId, text);
        return mpeg.save();
    });
}

bool Mp3Tagger::setRemixer (const juce::String& text) { return writeTextFrame ("TPE4", text); }
bool Mp3Tagger::setProducer (const juce::String& text) { return writeTextFrame ("TCOM", text); }
bool Mp3Tagger::setLabel (const juce::String& text) { return writeTextFrame ("TPUB", text); }
bool Mp3Tagger::setKey (const juce::String& text) { return writeTextFrame ("TKEY", text); }
bool Mp3Tagger::setGrouping (const juce::String& text) { return writeTextFrame ("TIT1", text); }
bool Mp3Tagger::setAlbumArtist (const juce::String& text) { return writeTextFrame ("TPE2", text); }
bool Mp3Tagger::setDisc (std::int16_t number) { return writeTextFrame ("TPOS", juce::String (number)); }
bool Mp3Tagger::setMixName (const juce::String& text) { return writeTextFrame ("TIT3", text); }
bool Mp3Tagger::setOriginalArtist (const juce::String& text) { return writeTextFrame ("TOPE", text); }

bool Mp3Tagger::setComment (const juce::String& text)
{
    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        auto* tag = mpeg.hasID3v2Tag() ? mpeg.ID3v2Tag (false) : nullptr;

        if (tag == nullptr)
            return false;

        if (auto* comment = findComment (*tag, {}))
        {
            comment->setText (toTag (text));

            if (comment->language().isEmpty())
                comment->setLanguage ("ENG");
        }
        else
        {
            auto* added = new TagLib::ID3v2::CommentsFrame (TagLib::ID3v2::FrameFactory::instance()->defaultTextEncoding());
            keepOnAlteration (added);
            added->setText (toTag (text));
            added->setLanguage ("ENG");
            tag->addFrame (added);
        }

        return mpeg.save();
    });
}

/** Sets the program's own comment: the existing one when there is one, else a new one. */
static void setDescribedComment (TagLib::ID3v2::Tag& tag, const char* description, const juce::String& text)
{
    if (auto* comment = findComment (tag, description))
    {
        keepOnAlteration (comment);
        comment->setText (toTag (text));
        return;
    }

    auto* added = new TagLib::ID3v2::CommentsFrame (TagLib::ID3v2::FrameFactory::instance()->defaultTextEncoding());
    keepOnAlteration (added);
    added->setDescription (description);
    added->setText (toTag (text));
    tag.addFrame (added);
}

bool Mp3Tagger::writeDescribedComment (const char* description, const juce::String& text)
{
    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        auto* tag = mpeg.ID3v2Tag (true);

        if (tag == nullptr)
            return false;

        setDescribedComment (*tag, description, text);
        return mpeg.save();
    });
}

bool Mp3Tagger::setBpm (double bpm)
{
    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        auto* tag = mpeg.ID3v2Tag (true);

        if (tag == nullptr)
            return false;

        setDescribedComment (*tag, bpmDescription, TagFiles::fixedDecimalText (bpm, 2));
        setTextFrame (*tag, "TBPM", juce::String (TagFiles::roundHalfEven (bpm)));
        return mpeg.save();
    });
}

bool Mp3Tagger::setGain (float gain)
{
    return writeDescribedComment (gainDescription, TagFiles::fixedDecimalText (gain, 1));
}

bool Mp3Tagger::writePopularimeter()
{
    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        auto* tag = mpeg.ID3v2Tag (true);

        if (tag == nullptr)
            return false;

        tag->removeFrames ("POPM");

        auto* frame = new RatingFrame();
        frame->setEmail (ownerEmail);
        frame->setRating (info.rating);
        frame->setCounter ((std::uint32_t) juce::jmax (0, info.playCount));
        keepOnAlteration (frame);
        tag->addFrame (frame);
        return mpeg.save();
    });
}

bool Mp3Tagger::setRating (int rating)
{
    info.rating = rating & 0xff;
    return writePopularimeter();
}

bool Mp3Tagger::setPlayCount (int count)
{
    info.playCount = count;
    return writePopularimeter();
}

bool Mp3Tagger::incrementPlayCount()
{
    info.playCount = info.playCount + 1;
    return writePopularimeter();
}

bool Mp3Tagger::resetPlayCount()
{
    info.playCount = 0;
    return writePopularimeter();
}

//==============================================================================
juce::Image Mp3Tagger::readArtwork (const juce::String& description)
{
    const auto file = getFile();

    if (! file.existsAsFile())
        return {};

    TagLib::MPEG::File mpeg (tagPath (file), false, TagLib::AudioProperties::Average);
    auto* tag = mpeg.isValid() && mpeg.hasID3v2Tag() ? mpeg.ID3v2Tag (false) : nullptr;
    return tag != nullptr ? firstPicture (*tag, description) : juce::Image();
}

bool Mp3Tagger::writeArtwork (const juce::File& imageFile, const juce::String& description)
{
    const auto mimeType = pictureMimeType (imageFile);

    if (mimeType.isEmpty())
        return false;

    const auto bytes = core::readFileBytes (imageFile, TagFiles::maximumPictureBytes);

    if (! bytes.has_value() || ! TagFiles::isPictureData (bytes->getData(), bytes->getSize()))
        return false;

    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        auto* tag = mpeg.ID3v2Tag (true);

        if (tag == nullptr)
            return false;

        if (auto* old = findPicture (*tag, description))
            tag->removeFrame (old, true);

        auto* picture = new TagLib::ID3v2::AttachedPictureFrame();
        picture->setPicture (TagLib::ByteVector (static_cast<const char*> (bytes->getData()), (unsigned int) bytes->getSize()));
        picture->setType (TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setMimeType (toTag (mimeType));

        if (description.isNotEmpty())
            picture->setDescription (toTag (description));

        keepOnAlteration (picture);
        tag->addFrame (picture);
        return mpeg.save();
    });
}

bool Mp3Tagger::removeArtwork (const juce::String& description)
{
    return editMpeg (getFile(), [&] (TagLib::MPEG::File& mpeg)
    {
        auto* tag = mpeg.hasID3v2Tag() ? mpeg.ID3v2Tag (false) : nullptr;
        auto* target = tag != nullptr ? findPicture (*tag, description) : nullptr;

        if (target == nullptr)
            return false;

        tag->removeFrame (target, true);
        return mpeg.save();
    });
}

} // namespace tracks
