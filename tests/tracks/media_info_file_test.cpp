#include "MediaFixtures.h"

#include "tracks/MediaInfoFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tracks;

namespace
{
std::uint32_t boxSize (const juce::MemoryBlock& bytes, size_t at)
{
    const auto* b = static_cast<const std::uint8_t*> (bytes.getData()) + at;
    return (std::uint32_t) b[0] << 24 | (std::uint32_t) b[1] << 16 | (std::uint32_t) b[2] << 8 | b[3];
}

/** A video file whose media data (a megabyte) comes before its description, as most recorders
    write them: the parser has to seek past the data to find the description. */
juce::MemoryBlock descriptionAtTheEnd()
{
    const auto plain = test::makeMp4 (true, 1280, 720);
    const auto ftypSize = boxSize (plain, 0);
    const auto moovSize = boxSize (plain, ftypSize);

    test::Mp4Writer::Bytes data (1 << 20, 0);
    const auto mdat = test::Mp4Writer::box ("mdat", data);

    juce::MemoryBlock file (plain.getData(), ftypSize);
    file.append (mdat.data(), mdat.size());
    file.append (static_cast<const char*> (plain.getData()) + ftypSize, moovSize);
    return file;
}
} // namespace

TEST (MediaInfoFile, AParseStopsAtItsTimeLimitWithWhatItHasRead)
{
    test::TempFolder folder;
    const auto file = folder.write ("late.mp4", descriptionAtTheEnd());

    {
        const MediaInfoFile media (file);
        EXPECT_TRUE (media.isOpen());
        EXPECT_FALSE (media.wasCutShort());
        EXPECT_EQ (media.get (MediaInfoFile::Stream::video, "Width"), "1280") << "the description past the data";
    }

    const MediaInfoFile media (file, false, 0.0);
    EXPECT_TRUE (media.isOpen());
    EXPECT_TRUE (media.wasCutShort());
    EXPECT_EQ (media.get (MediaInfoFile::Stream::video, "Width"), "") << "never reached";
}

TEST (MediaInfoFile, ASampleTableThatClaimsMoreThanItsBoxHoldsKeepsTheFileFromTheParser)
{
    // MediaInfoLib goes through every claimed entry of a table: a 24-byte time-to-sample table
    // claiming 1.8 billion entries held it for over half a minute.
    test::TempFolder folder;
    const auto plain = test::makeMp4 (true, 1280, 720);

    juce::MemoryInputStream plainStream (plain, false);
    EXPECT_FALSE (hasMpeg4TablesPastTheirBoxes (plainStream));

    // The field to change: the entry count after the version and flags, or, for the sample
    // sizes, the count after the common size, which is made zero (one size a sample follows).
    struct Case { const char* box; size_t countAt; };
    for (const auto& c : { Case { "stts", 4 }, Case { "stsc", 4 }, Case { "stco", 4 }, Case { "stsd", 4 }, Case { "stsz", 8 } })
    {
        juce::MemoryBlock damaged (plain);
        auto* bytes = static_cast<char*> (damaged.getData());
        auto* found = std::search (bytes, bytes + damaged.getSize(), c.box, c.box + 4);
        ASSERT_NE (found, bytes + damaged.getSize()) << c.box;
        auto* count = reinterpret_cast<std::uint8_t*> (found) + 4 + c.countAt;
        count[0] = 0x6c; count[1] = 0; count[2] = 0; count[3] = 0;
        if (c.countAt == 8)
            std::fill (count - 4, count, (std::uint8_t) 0);

        juce::MemoryInputStream stream (damaged, false);
        EXPECT_TRUE (hasMpeg4TablesPastTheirBoxes (stream)) << c.box;

        const MediaInfoFile media (folder.write (juce::String ("damaged-") + c.box + ".mp4", damaged));
        EXPECT_FALSE (media.isOpen()) << c.box;

        // The same whatever the boxes around it are called: the parser takes the file for
        // MPEG-4 by its extension and skips the boxes it does not know.
        juce::MemoryBlock renamed (damaged);
        auto* renamedBytes = static_cast<char*> (renamed.getData());
        for (const char* name : { "ftyp", "mdhd" })
            std::fill_n (std::search (renamedBytes, renamedBytes + renamed.getSize(), name, name + 4), 4, '\xa5');
        juce::MemoryInputStream renamedStream (renamed, false);
        EXPECT_TRUE (hasMpeg4TablesPastTheirBoxes (renamedStream)) << c.box << " renamed";

        // The same, cut off inside its description: the boxes that claim more than is left
        // are read as far as they go.
        damaged.setSize ((size_t) (found - bytes) + 24);
        juce::MemoryInputStream cut (damaged, false);
        EXPECT_TRUE (hasMpeg4TablesPastTheirBoxes (cut)) << c.box << " cut";
    }
}

TEST (MediaInfoFile, AMissingOrEmptyFileIsNotOpenOrHasNoValues)
{
    test::TempFolder folder;
    EXPECT_FALSE (MediaInfoFile (folder.file ("none.mp4")).isOpen());

    const MediaInfoFile empty (folder.write ("empty.mp4", {}));
    EXPECT_EQ (empty.get (MediaInfoFile::Stream::video, "Width"), "");
    EXPECT_FALSE (empty.wasCutShort());
}

TEST (MediaInfoFile, AnAiffWhoseCommentsClaimMoreThanTheirChunkNeverReachesTheParserWhateverItsName)
{
    // MediaInfoLib goes by the content, not the name: an AIFF file named as Windows Media whose
    // comment list claims 65535 comments in a chunk of four bytes held it for seconds.
    test::TempFolder folder;
    const auto aiff = [] (bool damaged)
    {
        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        out.writeIntBigEndian (4 + 26 + 12);
        out.write ("AIFFCOMM", 8);
        out.writeIntBigEndian (18);
        out.writeShortBigEndian (1);
        out.writeIntBigEndian (0);
        out.writeShortBigEndian (16);
        const std::uint8_t rate[10] = { 0x40, 0x0e, 0xac, 0x44 };
        out.write (rate, 10);
        out.write ("COMT", 4);
        out.writeIntBigEndian (4);
        out.writeShortBigEndian (damaged ? (short) 0xffff : (short) 0);
        out.writeShortBigEndian (0);
        return out.getMemoryBlock();
    };

    for (const char* name : { "comments.wmv", "comments.wma", "comments.aiff" })
    {
        EXPECT_FALSE (MediaInfoFile (folder.write (juce::String ("damaged-") + name, aiff (true))).isOpen()) << name;
        EXPECT_TRUE (MediaInfoFile (folder.write (juce::String ("plain-") + name, aiff (false))).isOpen()) << name;
    }
}
