// File utilities, the zip archive helper, the playlist reader and the XML writer, on real files
// in a private folder; the archives are checked with Info-ZIP's own tools.

#include "vice/FileUtilities.h"
#include "vice/PlaylistFileReader.h"
#include "vice/XmlFileOutputStream.h"
#include "vice/ZipArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <fcntl.h>
#include <unistd.h>

namespace
{

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = temporaryRoot.getFile();
        ASSERT_TRUE (root.createDirectory());
    }

    juce::File write (const juce::String& relative, const juce::String& text)
    {
        const auto file = root.getChildFile (relative);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text, false, false, "\n"));
        return file;
    }

    /** Runs a program (no shell) in the root folder; its exit code. */
    int run (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        const auto previous = juce::File::getCurrentWorkingDirectory();
        root.setAsCurrentWorkingDirectory();
        const bool started = process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        previous.setAsCurrentWorkingDirectory();

        if (! started)
            return -1;

        output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        return static_cast<int> (process.getExitCode());
    }

    juce::TemporaryFile temporaryRoot;
    juce::File root;
    juce::String output;
};

//==============================================================================
TEST_F (Files, FileUtilitiesTable)
{
    const auto a = write ("a.txt", "a");
    write ("a_0.txt", "a0");
    EXPECT_EQ (vice::makeUniqueFile (a), root.getChildFile ("a_1.txt"));
    EXPECT_EQ (vice::makeUniqueFile (root.getChildFile ("new.txt")), root.getChildFile ("new.txt"));
    EXPECT_EQ (vice::makeUniqueFile (root.getChildFile ("noext")), root.getChildFile ("noext"));

    const auto folder = root.getChildFile ("folder");
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_EQ (vice::prepareFileForWriting (folder), juce::File());
    EXPECT_TRUE (folder.isDirectory()) << "a folder is never deleted to make room";
    EXPECT_EQ (vice::prepareFileForWriting (a), a);
    EXPECT_FALSE (a.exists());

    EXPECT_EQ (vice::getFileSize (write ("five", "12345").getFullPathName()), 5);
    EXPECT_EQ (vice::getFileSize (root.getChildFile ("missing").getFullPathName()), 0);
    EXPECT_EQ (vice::toForwardSlashes ("C:\\Music\\a.mp3"), "C:/Music/a.mp3");

    std::vector<juce::File> files (5);
    vice::toFilesFromPaths ({ "/a", "/b" }, files);
    ASSERT_EQ (files.size(), 2u);
    EXPECT_EQ (files[1], juce::File ("/b"));

    // Whether something is at a path, and whether it is a file.
    const std::tuple<juce::String, bool, bool> existence[] = {
        { write ("here.txt", "x").getFullPathName(), true, true },
        { folder.getFullPathName(), false, true },
        { root.getChildFile ("missing").getFullPathName(), false, false },
        { "relative/here.txt", false, false },
    };
    for (const auto& [path, asFile, asAnything] : existence)
    {
        EXPECT_EQ (vice::fileExists (path, true), asFile) << path;
        EXPECT_EQ (vice::fileExists (path, false), asAnything) << path;
    }
}

TEST (RandomKeys, TenToTwentyNineLettersFromAToY)
{
    int shortest = 100, longest = 0;
    juce::String seen;
    for (int i = 0; i < 2000; ++i)
    {
        const auto key = vice::makeRandomKey();
        shortest = juce::jmin (shortest, key.length());
        longest = juce::jmax (longest, key.length());
        ASSERT_TRUE (key.containsOnly ("abcdefghijklmnopqrstuvwxy")) << key;
        seen << key;
    }
    EXPECT_EQ (shortest, 10);
    EXPECT_EQ (longest, 29);
    EXPECT_TRUE (seen.containsChar ('a') && seen.containsChar ('y'));
    EXPECT_NE (vice::makeRandomKey(), vice::makeRandomKey());
}

TEST_F (Files, SpecialFoldersFollowTheXdgVariables)
{
    setenv ("XDG_CONFIG_HOME", "/somewhere/config", 1);
    setenv ("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ (vice::getSpecialFolderPath (vice::specialFolderApplicationData), "/somewhere/config");
    EXPECT_EQ (vice::getSpecialFolderPath (vice::specialFolderLocalApplicationData),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share").getFullPathName());
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (vice::getWindowsFolder(), "");
    EXPECT_EQ (vice::getSpecialFolderPath (0x7777), "");
}

TEST_F (Files, CopyingFolderContentsKeepsOrReplacesAndMoves)
{
    write ("src/one.xml", "new one");
    write ("src/two.xml", "new two");
    write ("src/skip.txt", "not matched");
    write ("src/sub/deep.xml", "not a direct child");
    write ("dst/one.xml", "old one");

    const juce::Array<juce::File> sources { root.getChildFile ("src"), root.getChildFile ("missing") };
    vice::copyFolderContents (sources, root.getChildFile ("dst"), juce::File::findFiles, "*.xml", false, false);
    EXPECT_EQ (root.getChildFile ("dst/one.xml").loadFileAsString(), "old one");
    EXPECT_EQ (root.getChildFile ("dst/two.xml").loadFileAsString(), "new two");
    EXPECT_FALSE (root.getChildFile ("dst/skip.txt").exists());
    EXPECT_FALSE (root.getChildFile ("dst/deep.xml").exists());

    vice::copyFolderContents (sources, root.getChildFile ("dst"), juce::File::findFiles, "*.xml", true, true);
    EXPECT_EQ (root.getChildFile ("dst/one.xml").loadFileAsString(), "new one");
    EXPECT_FALSE (root.getChildFile ("src/one.xml").exists()) << "moved";
}

TEST (Tokens, QuotedPartsWithoutTheirQuotes)
{
    struct Case
    {
        const char* text;
        juce::StringArray tokens;
    };

    const Case cases[] = {
        { "one \"two three\" four", { "one", "two three", "four" } },
        { "a  b", { "a", "", "b" } },
        { "tab\there\nline", { "tab", "here", "line" } },
        { "\"\"", { "" } },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        juce::StringArray tokens;
        EXPECT_EQ (vice::addTokens (tokens, c.text, true, false), c.tokens.size()) << c.text;
        EXPECT_EQ (tokens, c.tokens) << c.text;
    }

    juce::StringArray kept;
    vice::addTokens (kept, "one \"two three\"", true, true);
    EXPECT_EQ (kept, juce::StringArray ({ "one", "\"two three\"" }));

    juce::StringArray inserted;
    const juce::StringArray source { "x", "y" };
    std::copy (source.begin(), source.end(), vice::StringArrayInserter (inserted));
    EXPECT_EQ (inserted, source);
}

//==============================================================================
TEST_F (Files, ArchivesNameEntriesUnderTheirFolderAndPassInfoZip)
{
    const auto music = root.getChildFile ("Music");
    const auto y = write ("Music/x/y.mp3", juce::String::repeatedString ("music data ", 5000));
    const auto db = write ("collection.db", "database");
    const auto archive = root.getChildFile ("backup.zip");

    {
        vice::ZipArchiveWriter writer (archive.getFullPathName(), "Zindo backup");
        writer.setBaseFolder (music);
        EXPECT_TRUE (writer.addFile (y, "media"));
        EXPECT_TRUE (writer.addFile (db));
        EXPECT_FALSE (writer.addFile (root.getChildFile ("missing.mp3")));
        EXPECT_FALSE (writer.addFile (music)) << "a folder is not an entry";
    }

    ASSERT_EQ (run ({ "unzip", "-t", archive.getFullPathName() }), 0) << output;
    ASSERT_EQ (run ({ "unzip", "-Z1", archive.getFullPathName() }), 0) << output;
    EXPECT_EQ (juce::StringArray::fromLines (output.trim()), juce::StringArray ({ "media/x/y.mp3", "collection.db" }));

    vice::ZipArchiveReader reader (archive.getFullPathName());
    ASSERT_EQ (reader.getLastError(), 0);
    EXPECT_EQ (reader.getNumEntries(), 2);
    EXPECT_EQ (reader.getGlobalComment(), "Zindo backup");

    const auto target = root.getChildFile ("restore");
    reader.setTargetFolder (target);
    juce::String name;
    ASSERT_TRUE (reader.getCurrentEntryName (name));
    EXPECT_EQ (name, "media/x/y.mp3");

    juce::File extracted;
    EXPECT_TRUE (reader.extractCurrentEntry (extracted));
    EXPECT_EQ (extracted, target.getChildFile ("media/x/y.mp3"));
    EXPECT_TRUE (extracted.hasIdenticalContentTo (y));
    EXPECT_EQ (extracted.getLastModificationTime().toMilliseconds() / 2000, y.getLastModificationTime().toMilliseconds() / 2000);

    EXPECT_FALSE (reader.extractCurrentEntry (extracted)) << "the last entry";
    EXPECT_EQ (reader.getLastError(), 0);
    EXPECT_TRUE (extracted.hasIdenticalContentTo (db));
}

TEST_F (Files, AnInfoZipArchiveExtractsByteIdenticalAndFlattens)
{
    write ("tree/a/b.mp3", "bee");
    write ("tree/a/c d.wav", juce::String::repeatedString ("c", 100000));
    write ("tree/top.txt", "top");
    ASSERT_EQ (run ({ "zip", "-q", "-r", "made.zip", "tree" }), 0) << output;

    vice::ZipArchiveReader reader (root.getChildFile ("made.zip").getFullPathName());
    reader.setTargetFolder (root.getChildFile ("out"));
    juce::File extracted;
    while (reader.extractCurrentEntry (extracted)) {}
    EXPECT_EQ (reader.getLastError(), 0);

    for (const auto* path : { "tree/a/b.mp3", "tree/a/c d.wav", "tree/top.txt" })
        EXPECT_TRUE (root.getChildFile ("out").getChildFile (path).hasIdenticalContentTo (root.getChildFile (path))) << path;

    // Flattened, "tree/a/b.mp3" becomes "b.mp3", and a folder of that name goes first.
    const auto flat = root.getChildFile ("flat");
    ASSERT_TRUE (flat.getChildFile ("b.mp3/inside").createDirectory());
    vice::ZipArchiveReader flattening (root.getChildFile ("made.zip").getFullPathName());
    flattening.setFlattenFolders (true);
    flattening.setTargetFolder (flat);
    while (flattening.extractCurrentEntry (extracted)) {}
    EXPECT_EQ (flattening.getLastError(), 0);
    EXPECT_EQ (flat.getChildFile ("b.mp3").loadFileAsString(), "bee");
    EXPECT_TRUE (flat.getChildFile ("top.txt").existsAsFile());
}

/** An archive whose entries have the given names (written with minizip's own names through a
    base folder trick is impossible for "..", so the bytes are patched after writing). */
juce::File archiveWithNames (const juce::File& folder, const juce::StringArray& names)
{
    const auto archive = folder.getChildFile ("names.zip");
    {
        vice::ZipArchiveWriter writer (archive.getFullPathName(), {});

        for (int i = 0; i < names.size(); ++i)
        {
            // Placeholders of the same length, replaced in the archive's bytes below.
            const auto placeholder = folder.getChildFile (juce::String::repeatedString ("Q", names[i].length() - 1) + juce::String (i));
            placeholder.replaceWithText ("payload " + juce::String (i));
            writer.addFile (placeholder);
            placeholder.deleteFile();
        }
    }

    juce::MemoryBlock bytes;
    archive.loadFileAsData (bytes);
    auto* data = static_cast<char*> (bytes.getData());

    for (int i = 0; i < names.size(); ++i)
    {
        const auto placeholder = (juce::String::repeatedString ("Q", names[i].length() - 1) + juce::String (i)).toStdString();
        const auto name = names[i].toStdString();

        for (std::size_t at = 0; at + placeholder.size() <= bytes.getSize(); ++at)
            if (std::memcmp (data + at, placeholder.data(), placeholder.size()) == 0)
                std::memcpy (data + at, name.data(), name.size());
    }

    archive.replaceWithData (bytes.getData(), bytes.getSize());
    return archive;
}

TEST_F (Files, EntriesThatWouldLeaveTheTargetAreRefused)
{
    const auto target = root.getChildFile ("target");
    ASSERT_TRUE (target.createDirectory());
    const auto outside = write ("evil.txt", "keep me");
    ASSERT_EQ (symlink (root.getFullPathName().toRawUTF8(), target.getChildFile ("link").getFullPathName().toRawUTF8()), 0);

    for (const juce::String name : { "../evil.txt", "/abs/x", "a/../../evil.txt", "link/evil.txt", "C:/x" })
    {
        const auto archive = archiveWithNames (root, { name });
        vice::ZipArchiveReader reader (archive.getFullPathName());
        reader.setTargetFolder (target);
        juce::File extracted;
        EXPECT_FALSE (reader.extractCurrentEntry (extracted)) << name;
        EXPECT_EQ (reader.getLastError(), vice::ZipArchiveReader::cannotCreateOutput) << name;
        EXPECT_EQ (outside.loadFileAsString(), "keep me") << name;
        EXPECT_FALSE (juce::File ("/abs/x").exists());
    }

    EXPECT_TRUE (target.getChildFile ("link").isSymbolicLink()) << "the link itself is left alone";
}

TEST_F (Files, ADamagedEntryIsReported)
{
    const auto data = write ("data.bin", juce::String::repeatedString ("0123456789", 1000));
    const auto archive = root.getChildFile ("damaged.zip");
    {
        vice::ZipArchiveWriter writer (archive.getFullPathName(), {});
        ASSERT_TRUE (writer.addFile (data));
    }

    // Change the stored CRC-32 in the local header (offset 14) and the central directory.
    juce::MemoryBlock bytes;
    archive.loadFileAsData (bytes);
    auto* b = static_cast<unsigned char*> (bytes.getData());
    b[14] ^= 0xff;
    for (std::size_t at = 0; at + 4 <= bytes.getSize(); ++at)
        if (b[at] == 0x50 && b[at + 1] == 0x4b && b[at + 2] == 0x01 && b[at + 3] == 0x02)
            b[at + 16] ^= 0xff;
    archive.replaceWithData (bytes.getData(), bytes.getSize());

    vice::ZipArchiveReader reader (archive.getFullPathName());
    reader.setTargetFolder (root.getChildFile ("out"));
    juce::File extracted;
    EXPECT_FALSE (reader.extractCurrentEntry (extracted));
    EXPECT_TRUE (reader.getLastError() == 6 || reader.getLastError() == 7) << reader.getLastError();

    vice::ZipArchiveReader missing (root.getChildFile ("none.zip").getFullPathName());
    EXPECT_EQ (missing.getLastError(), vice::ZipArchiveReader::cannotOpenArchive);
    EXPECT_EQ (missing.getNumEntries(), 0);

    std::uint32_t crc = 0;
    EXPECT_TRUE (vice::fileCrc32 (write ("crc", "123456789"), crc));
    EXPECT_EQ (crc, 0xcbf43926u);
    EXPECT_FALSE (vice::fileCrc32 (root, crc));
}

TEST_F (Files, AFileOfMoreThanFourGigabytesRoundTrips)
{
    const auto big = root.getChildFile ("big.bin");
    const int fd = ::open (big.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::ftruncate (fd, 4300000000LL), 0) << "sparse file";
    ::close (fd);

    const auto archive = root.getChildFile ("big.zip");
    {
        vice::ZipArchiveWriter writer (archive.getFullPathName(), {});
        ASSERT_TRUE (writer.addFile (big));
    }

    EXPECT_EQ (run ({ "unzip", "-t", archive.getFullPathName() }), 0) << output;
}

//==============================================================================
TEST_F (Files, PlaylistsOfEachForm)
{
    const auto lists = root.getChildFile ("lists");
    const auto folder = lists.getFullPathName();
    const auto up = root.getFullPathName();
    ASSERT_TRUE (lists.createDirectory());
    ASSERT_TRUE (lists.getChildFile (" lead.mp3").create());
    for (const auto* made : { "Case/Artist/Track.mp3", "Case/Artist/Mix.mp3", "Case/Artist/MIX.mp3" })
        ASSERT_TRUE (lists.getChildFile (made).create()) << made;

    ASSERT_EQ (run ({ "stat", "-c", "%m", folder }), 0);
    const auto volume = juce::File (output.trim());

    const auto utf16 = [] (const juce::String& text, bool bigEndian)
    {
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        const auto units = text.toUTF16();

        for (auto p = units.getAddress(); *p != 0; ++p)
        {
            const auto high = static_cast<char> (*p >> 8), low = static_cast<char> (*p & 0xff);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }

        return bytes;
    };

    const auto u8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    const auto cafe = u8 ("/m/caf\xc3\xa9 \xe2\x82\xac.mp3");

    struct Entry
    {
        juce::String location, name, duration;
    };

    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<Entry> entries; // an empty name stands for the location
    };

    const std::vector<Case> cases = {
        { "bom.m3u8", "\xef\xbb\xbf#EXTM3U\n#EXTINF:213,Artist - Song\nmusic/a.mp3\n", { { folder + "/music/a.mp3", "Artist - Song", "213000" } } },
        { "ext.m3u", "#EXTM3U\r\n\r\n#EXTINF:-1,Stream\r\nhttp://host/x.mp3\r\n#EXTINF:5,Cut\r\n", { { "http://host/x.mp3", "Stream", "-1000" } } },
        { "utf16le.m3u", utf16 (cafe + "\r\n/m/b.mp3", false), { { cafe, {}, {} }, { "/m/b.mp3", {}, {} } } },
        { "utf16be.m3u", utf16 (cafe + "\n", true), { { cafe, {}, {} } } },
        { "cp1252.m3u", "/m/caf\xe9 \x80.mp3\n", { { cafe, {}, {} } } },
        { "broken.m3u8", "/m/caf\xe9.mp3\n", { { u8 ("/m/caf\xef\xbf\xbd.mp3"), {}, {} } } },
        { "crlf.m3u", "a.mp3\r\nb.mp3\r\n", { { folder + "/a.mp3", {}, {} }, { folder + "/b.mp3", {}, {} } } },
        { "cr.m3u", "a.mp3\rb.mp3\r", { { folder + "/a.mp3", {}, {} }, { folder + "/b.mp3", {}, {} } } },
        { "lf.m3u", "a.mp3\nb.mp3\n", { { folder + "/a.mp3", {}, {} }, { folder + "/b.mp3", {}, {} } } },
        { "unended.m3u", "a.mp3\nb.mp3", { { folder + "/a.mp3", {}, {} }, { folder + "/b.mp3", {}, {} } } },
        { "ends.m3u", "a.mp3\rb.mp3\nc.mp3\r\nd.mp3",
          { { folder + "/a.mp3", {}, {} }, { folder + "/b.mp3", {}, {} }, { folder + "/c.mp3", {}, {} }, { folder + "/d.mp3", {}, {} } } },
        // Names spelt in another case than on disk: each folder and the file found ignoring case,
        // the exact spelling first; a name with no match anywhere keeps the path as written.
        { "case.m3u", "case\\ARTIST\\track.MP3\n" + (folder + "/CASE/artist/TRACK.mp3\n").toStdString()
                          + "case/Artist/Mix.mp3\ncase/artist/mix.mp3\ncase/Artist/none.mp3\n",
          { { folder + "/Case/Artist/Track.mp3", {}, {} }, { folder + "/Case/Artist/Track.mp3", {}, {} },
            { folder + "/Case/Artist/Mix.mp3", {}, {} }, { folder + "/Case/Artist/MIX.mp3", {}, {} },
            { folder + "/case/Artist/none.mp3", {}, {} } } },
        { "blanks.m3u", "\n  \t\n  /m/x.mp3\t\n lead.mp3\n", { { "/m/x.mp3", {}, {} }, { folder + "/ lead.mp3", {}, {} } } },
        { "relative.m3u", "music/a.mp3\n..\\Music\\a.mp3\n./a.mp3\n01/track.mp3\nArtist: Song.mp3\n~x.mp3\n",
          { { folder + "/music/a.mp3", {}, {} }, { up + "/Music/a.mp3", {}, {} }, { folder + "/a.mp3", {}, {} },
            { folder + "/01/track.mp3", {}, {} }, { folder + "/Artist: Song.mp3", {}, {} }, { folder + "/~x.mp3", {}, {} } } },
        { "absolute.m3u", "/home/dj/Music/a.mp3\n\\Music\\a.mp3\n",
          { { "/home/dj/Music/a.mp3", {}, {} }, { volume.getChildFile ("Music/a.mp3").getFullPathName(), {}, {} } } },
        { "windows.m3u", "C:\\Music\\a.mp3\nC:/Music/a.mp3\n\\\\nas\\music\\a.mp3\n",
          { { "C:\\Music\\a.mp3", {}, {} }, { "C:/Music/a.mp3", {}, {} }, { "\\\\nas\\music\\a.mp3", {}, {} } } },
        { "urls.m3u", "file:///home/dj/a%20b.mp3\nfile://localhost/home/dj/%C3%A9.mp3\nfile:///C:/Music/a.mp3\nfile://nas/share/a.mp3\n"
                      "https://host/a%20b.mp3\nremote-track://service/123\n",
          { { "/home/dj/a b.mp3", {}, {} }, { u8 ("/home/dj/\xc3\xa9.mp3"), {}, {} }, { "C:/Music/a.mp3", {}, {} },
            { "file://nas/share/a.mp3", {}, {} }, { "https://host/a%20b.mp3", {}, {} }, { "remote-track://service/123", {}, {} } } },
        { "directives.m3u", "#EXTM3U\n#EXTINF:10,A\n#EXTGRP:g\n#EXTALB:x\n/m/a.mp3\n/m/b.mp3\n#PLAYLIST:p\n#EXTINF:20,C\n/m/c.mp3\n",
          { { "/m/a.mp3", "A", "10000" }, { "/m/b.mp3", {}, {} }, { "/m/c.mp3", "C", "20000" } } },
        { "lower.m3u", "#extm3u \n#EXTINF:5,T\n/m/a.mp3", { { "/m/a.mp3", "T", "5000" } } },
        { "any.pls", "[Playlist]\nnumberofentries=3\nfile2=/m/b.mp3\nTITLE1=One\nFile1=/m/a.mp3\nLength2=30\nFile3=/m/c.mp3\nVersion=2\n",
          { { "/m/a.mp3", "One", {} }, { "/m/b.mp3", {}, "30000" }, { "/m/c.mp3", {}, {} } } },
        { "list.pls", "[playlist]\nFile1=/a.mp3\nTitle1=A\nLength1=10\nNumberOfEntries=2\nFile2=/b.mp3\nTitle2=B\nLength2=20\n",
          { { "/a.mp3", "A", "10000" }, { "/b.mp3", "B", "20000" } } },
        { "header.m3u", "#EXTM3U\n", {} },
        { "utf8.m3u8", "/m/caf\xc3\xa9 \xf0\x9f\x8e\xb5.mp3\n/m/cut\xc3", { { u8 ("/m/caf\xc3\xa9 \xf0\x9f\x8e\xb5.mp3"), {}, {} },
                                                                          { u8 ("/m/cut\xef\xbf\xbd"), {}, {} } } },
        { "utf16pair.m3u", utf16 (u8 ("/m/\xf0\x9f\x8e\xb5.mp3"), false), { { u8 ("/m/\xf0\x9f\x8e\xb5.mp3"), {}, {} } } },
        { "schemes.m3u", "svn+ssh://host/a.mp3\nfile:///m/100%25%zz%.mp3\n", { { "svn+ssh://host/a.mp3", {}, {} }, { "/m/100%%zz%.mp3", {}, {} } } },
    };

    for (const auto& c : cases)
    {
        const auto file = lists.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        vice::PlaylistFileReader reader (file);
        ASSERT_TRUE (reader.parse()) << c.name;
        ASSERT_EQ (reader.getNumEntries(), static_cast<int> (c.entries.size())) << c.name;

        for (int i = 0; i < reader.getNumEntries(); ++i)
        {
            const auto& expected = c.entries[static_cast<std::size_t> (i)];
            EXPECT_EQ (reader.getLocation (i), expected.location) << c.name << " " << i;
            EXPECT_EQ (reader.getEntry (i)["NAME"], expected.name.isEmpty() ? expected.location : expected.name) << c.name << " " << i;
            EXPECT_EQ (reader.getEntry (i)["duration"], expected.duration) << c.name << " " << i;
        }
    }

    // Not playlists: nothing but blanks, binary bytes, a line or a file beyond the bounds.
    const std::string longLine (vice::PlaylistFileReader::maximumLineLength + 1, 'a');
    const std::vector<std::string> refused = { "\n\n\r\n", "", "\xef\xbb\xbf", "\xef\xbb\xbf\r\n", std::string ("\x7f" "ELF\x02\x01\x01\0\0", 9),
                                               std::string ("/m/a.mp3\n\0\0", 11), longLine,
                                               "#a comment and nothing else\n" };

    for (const auto& bytes : refused)
    {
        const auto file = root.getChildFile ("refused.m3u");
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        vice::PlaylistFileReader reader (file);
        EXPECT_FALSE (reader.parse()) << bytes.size();
    }

    {
        std::string big (vice::PlaylistFileReader::maximumBytes + 1, '\n');
        big.replace (0, 9, "/m/a.mp3\n");
        vice::PlaylistFileReader reader (root.getChildFile ("big.m3u"));
        EXPECT_FALSE (reader.parseBytes (big.data(), big.size()));
    }

    vice::PlaylistFileReader missing (root.getChildFile ("none.m3u"));
    EXPECT_FALSE (missing.parse());
    vice::PlaylistFileReader folderReader (lists);
    EXPECT_FALSE (folderReader.parse()) << "a folder reads as nothing, without hanging";
}

//==============================================================================
TEST_F (Files, XmlStreamWritesEscapedElementsAndReplacesTheFile)
{
    const auto file = write ("out.xml", "an older export that must not stay in front");

    {
        vice::XmlFileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
    }
    EXPECT_EQ (file.loadFileAsString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");

    {
        vice::XmlFileOutputStream stream (file);
        stream.writeStartTag ("DJ_PLAYLISTS", false);
        stream.openElement ("COLLECTION", true);
        stream.finishStartTag();
        stream.openElement ("T", true);
        stream.writeAttribute ("Name", "Tom & Jerry's <1>");
        stream.writeAttribute ("Q", juce::String (juce::CharPointer_UTF8 ("\"\xc3\xa9\x01\tok")));
        stream.closeElement ("T", false);
        stream.closeElement ("COLLECTION", true);
        stream.writeEndTag ("DJ_PLAYLISTS");
    }

    EXPECT_EQ (file.loadFileAsString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                         "<DJ_PLAYLISTS>\n"
                                         "  <COLLECTION>\n"
                                         "    <T Name=\"Tom &amp; Jerry's &lt;1&gt;\" Q=\"&quot;&#233;&#9;ok\"/>\n"
                                         "  </COLLECTION>\n"
                                         "</DJ_PLAYLISTS>\n");
}

TEST_F (Files, XmllintAcceptsALargeOutputWithOddTitles)
{
    const auto file = root.getChildFile ("large.xml");
    {
        vice::XmlFileOutputStream stream (file);
        stream.writeStartTag ("DJ_PLAYLISTS", false);

        for (int i = 0; i < 10000; ++i)
        {
            juce::String title;
            for (juce::juce_wchar c : { 0x1, 0x8, 0x1f, 0xfffe, 0xffff, 0x7f, 0x20ac, 0x1f3b5, (int) '^', (int) '`', (int) '&' })
                title << juce::String::charToString (c);
            stream.openElement ("TRACK", true);
            stream.writeAttribute ("Name", title + juce::String (i));
            stream.closeElement ("TRACK", false);
        }

        stream.writeEndTag ("DJ_PLAYLISTS");
    }

    EXPECT_EQ (run ({ "xmllint", "--noout", file.getFullPathName() }), 0) << output;
}

} // namespace
