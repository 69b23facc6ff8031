#include "tracks/FileType.h"

#include <gtest/gtest.h>

namespace
{

using tracks::fileTypeFromPath;
namespace FileType = tracks::FileType;

TEST (FileTypeFromPath, ClassifiesByTheLastExtensionIgnoringCase)
{
    struct Case
    {
        const char* path;
        int code;
    };

    for (const auto& c : { Case { "/music/X.MP3", 1 },          Case { "/a/b.m4a", 2 },       Case { "b.AAC", 2 },
                           Case { "c.wav", 3 },                 Case { "d.aif", 4 },          Case { "d.AIFF", 4 },
                           Case { ".ogg", 7 },                  Case { "e.flac", 8 },         Case { "list.m3u", 5 },
                           Case { "list.pls", 6 },              Case { "lib.xml", 9 },        Case { "old.orq", 12 },
                           Case { "old.vlqx", 12 },             Case { "s.ac3", 14 },         Case { "s.mpc", 14 },
                           Case { "v.mp4", 15 },                Case { "v.m4v", 15 },         Case { "v.avi", 16 },
                           Case { "v.mpeg", 17 },               Case { "v.m2v", 17 },         Case { "v.mkv", 18 },
                           Case { "v.vob", 19 },                Case { "v.flv", 20 },         Case { "v.divx", 21 },
                           Case { "v.mov", 22 },                Case { "v.webm", 23 },        Case { "v.wmv", 24 },
                           Case { "k.cdg", 26 },                Case { "p.jpeg", 28 },        Case { "p.png", 29 },
                           Case { "p.bmp", 30 },                Case { "p.gif", 31 },         Case { "a.wma", 25 },
                           Case { "a.mp3.txt", 0 },             Case { "", 0 },               Case { "noextension", 0 },
                           Case { "http://host/stream", 11 },   Case { "http://host/a.mp3", 1 },
                           Case { "http://host/a.mp4", 11 },    Case { "HTTP://host/stream", 0 } })
    {
        EXPECT_EQ (fileTypeFromPath (c.path), c.code) << c.path;
    }
}

TEST (FileTypeFromPath, AnExistingFolderWithoutAKnownExtensionIsAFolder)
{
    const auto folder = juce::File::createTempFile ("");
    ASSERT_TRUE (folder.createDirectory());
    const auto dotted = folder.getChildFile ("album.mp3");
    ASSERT_TRUE (dotted.createDirectory());

    EXPECT_EQ (fileTypeFromPath (folder.getFullPathName()), FileType::folder);
    EXPECT_EQ (fileTypeFromPath (dotted.getFullPathName()), FileType::mp3);
    EXPECT_EQ (fileTypeFromPath (folder.getChildFile ("gone").getFullPathName()), FileType::unknown);

    // A relative path is taken from the working folder.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.getParentDirectory().setAsCurrentWorkingDirectory());
    EXPECT_EQ (fileTypeFromPath (folder.getFileName()), FileType::folder);
    EXPECT_EQ (fileTypeFromPath ("./" + folder.getFileName()), FileType::folder);
    EXPECT_EQ (fileTypeFromPath (folder.getFileName() + "/gone"), FileType::unknown);
    previous.setAsCurrentWorkingDirectory();

    folder.deleteRecursively();
}

TEST (FileTypeFromPath, CodesTenAndTwentySevenAreNeverAnswered)
{
    for (const auto* extension : { ".mp3", ".m4a", ".aac", ".wav", ".aif", ".aiff", ".ogg", ".flac", ".m3u", ".pls",
                                   ".xml", ".orq", ".vlqx", ".ac3", ".mp1", ".mp2", ".mpc", ".mp4", ".m4v", ".avi",
                                   ".mpg", ".mpeg", ".m2v", ".mkv", ".vob", ".flv", ".divx", ".mov", ".webm", ".wmv",
                                   ".cdg", ".jpg", ".jpeg", ".png", ".bmp", ".gif", ".wma", ".txt" })
    {
        const auto code = fileTypeFromPath (juce::String ("a") + extension);
        EXPECT_NE (code, 10) << extension;
        EXPECT_NE (code, 27) << extension;
    }
}

TEST (PropertyWritable, FollowsEachFormatsTagSet)
{
    const auto writable = [] (int type) {
        juce::String ids;
        for (std::uint64_t id = 1; id <= 60; ++id)
            if (tracks::isPropertyWritable (type, id))
                ids << juce::String (id) << " ";
        return ids.trim();
    };

    EXPECT_EQ (writable (FileType::mp3), "2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 29 30 31 32");
    EXPECT_EQ (writable (FileType::m4a), "2 3 4 5 6 7 8 9 10 11 13 16 17");
    EXPECT_EQ (writable (FileType::mp4), writable (FileType::m4a));
    EXPECT_EQ (writable (FileType::ogg), "2 3 4 5 6 7 11");
    EXPECT_EQ (writable (FileType::flac), writable (FileType::ogg));
    EXPECT_EQ (writable (FileType::wma), "2 3 4 5 6 7 8 10 11 13 14 15 17 29 30 31 32");
    EXPECT_EQ (writable (FileType::wmv), writable (FileType::wma));

    for (const auto type : { 0, 3, 4, 5, 9, 11, 13, 14, 16, 20, 23, 26, 28, 31 })
        EXPECT_EQ (writable (type), "") << type;

    EXPECT_FALSE (tracks::isPropertyWritable (FileType::mp3, (std::uint64_t (1) << 32) | 2));
}

} // namespace
