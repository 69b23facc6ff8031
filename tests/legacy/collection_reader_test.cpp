// The older collection reader on files of each dialect written by the tests: the maker's own XML
// (".orq" with and without its "ORQ" wrapper, ".vlqx" with percent-encoded values) and property
// lists (".vlq" of the maker's own kind, an iTunes library).

#include "legacy/CollectionReader.h"

#include "LegacyFixtures.h"

#include <gtest/gtest.h>

namespace
{
using legacy::CollectionReader;
using legacy::test::Folder;

juce::String orq (const juce::String& tracks, const juce::String& rest = {}, bool wrapped = true)
{
    const auto collection = "<Collection><Tracks>" + tracks + "</Tracks>" + rest + "</Collection>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + (wrapped ? "<ORQ version=\"2\">" + collection + "</ORQ>" : collection) + "\n";
}

TEST (OlderCollection, WhiteSpaceUpTo16384BytesLoadsEmptyAndBeyondFails)
{
    Folder folder;
    const juce::String blank = " \n\r\t";

    for (const auto& [size, loads] : std::vector<std::pair<int, bool>> { { 0, true }, { 3, true }, { 16384, true }, { 16385, false } })
    {
        SCOPED_TRACE (size);
        juce::String text;
        for (int i = 0; i < size; ++i)
            text << blank[i % 4];

        const auto file = folder.writeBytes ("blank" + juce::String (size) + ".orq", text.toRawUTF8(), (size_t) size);
        ASSERT_EQ (file.getSize(), size);
        CollectionReader reader (file);
        EXPECT_EQ (reader.load(), loads);
        EXPECT_TRUE (reader.getTrackRecords().empty());
        EXPECT_TRUE (reader.getPlaylistRecords().empty());
    }
}

TEST (OlderCollection, TheOwnDialectReadsWithOrWithoutItsWrapperAndMapsKeysIgnoringCase)
{
    Folder folder;
    const juce::String tracks = "<T trackid=\"7\" Location=\"/m/a.mp3\" RemixedBy=\"R\" TotalTime=\"185000\" BPM=\"128.456\" "
                                "Bitrate=\"192 VBR\" Name=\"A\" name=\"B\"/>"
                                "<Track TrackID=\"0\" Location=\"/m/zero.mp3\"/>"
                                "<Track Location=\"/m/none.mp3\"/>"
                                "<Track TrackID=\"&lt;NIL&gt;\" Location=\"/m/nil.mp3\"/>"
                                "<Track TrackID=\"9\" Location=\"/m/b.mp3\" Bitrate=\"320\"><Nested TrackID=\"10\"/></Track>";
    const juce::String lists = "<Playlists><P Name=\"Set\" a=\"9\" b=\"7\" c=\"x\"/><P Name=\"\" a=\"9\"/><P/>"
                               "<P Name=\"Set\" a=\"7\"/></Playlists>"
                               "<Groups><G Name=\"Warm\" a=\"7\"/><G/></Groups>";

    for (const bool wrapped : { true, false })
    {
        SCOPED_TRACE (wrapped);
        CollectionReader reader (folder.write (wrapped ? "w.orq" : "plain.orq", orq (tracks, lists, wrapped)));
        ASSERT_TRUE (reader.load()) << reader.getFailure().describe();
        const auto& records = reader.getTrackRecords();
        ASSERT_EQ (records.size(), 2u);
        EXPECT_EQ (records[0].trackId, 7);
        EXPECT_EQ (records[0].remixedBy.value_or ("-"), "R");
        EXPECT_EQ (records[0].name.value_or ("-"), "B");
        EXPECT_DOUBLE_EQ (records[0].totalTime.value_or (0), 185.0);
        EXPECT_DOUBLE_EQ (records[0].bpm.value_or (0), 128.46);
        EXPECT_DOUBLE_EQ (records[0].bitrate.value_or (0), -192.0);
        EXPECT_FALSE (records[0].artist.has_value());
        EXPECT_DOUBLE_EQ (records[1].bitrate.value_or (0), 320.0);
        EXPECT_EQ (reader.getLocations(), juce::StringArray ({ "/m/a.mp3", "/m/b.mp3" }));
        EXPECT_EQ (reader.findTrackId ("/m/b.mp3"), 9);
        EXPECT_EQ (reader.findTrackId ("/m/zero.mp3"), 0);
        ASSERT_NE (reader.findTrackRecord (7), nullptr);
        EXPECT_EQ (reader.findTrackRecord (7)->location, "/m/a.mp3");

        // Empty-named playlists are skipped; one name twice arrives twice; groups follow.
        const auto& playlists = reader.getPlaylistRecords();
        ASSERT_EQ (playlists.size(), 4u);
        EXPECT_EQ (playlists[0].name, "Set");
        EXPECT_EQ (playlists[0].trackIds, (std::vector<std::int32_t> { 9, 7, 0 }));
        EXPECT_EQ (playlists[1].name, "Set");
        EXPECT_EQ (playlists[2].name, "group:Warm");
        EXPECT_EQ (playlists[3].name, "group:");
        EXPECT_TRUE (playlists[3].trackIds.empty());
    }

    // Groups count only beside playlists; two records of one location: the later wins.
    CollectionReader groupsOnly (folder.write ("g.orq", orq ("<T TrackID=\"1\" Location=\"/x.mp3\"/><T TrackID=\"2\" Location=\"/x.mp3\"/>",
                                                             "<Groups><G Name=\"Warm\" a=\"1\"/></Groups>")));
    ASSERT_TRUE (groupsOnly.load());
    EXPECT_TRUE (groupsOnly.getPlaylistRecords().empty());
    EXPECT_EQ (groupsOnly.findTrackId ("/x.mp3"), 2);
}

TEST (OlderCollection, LocationsBecomePathsOfThisSystemOrStayForeignText)
{
    struct Case
    {
        const char* location;
        const char* path;
    };

    const std::vector<Case> cases {
        { "file://localhost/C:/Music/a%20b.mp3", "C:/Music/a b.mp3" },
        { "file://localhost/home/dj/%c3%a9.mp3", "/home/dj/\xc3\xa9.mp3" },
        { "file://localhost/home/dj/%C3%A9.mp3", "/home/dj/\xc3\xa9.mp3" },
        { "file://localhost//NAS/Music/x.mp3", "//NAS/Music/x.mp3" },
        { "/home/dj/Music/plain a.mp3", "/home/dj/Music/plain a.mp3" },
        { "FILE://LOCALHOST/D:/up+per.mp3", "D:/up per.mp3" },
        { "file://localhost/home/dj/plus%2B.mp3", "/home/dj/plus+.mp3" },
        { "file://localhost/home/dj/amp&amp;x.mp3", "/home/dj/amp&x.mp3" },
        { "file://localhost/C:\\Music\\back.mp3", "C:/Music/back.mp3" },
        { "file://localhost/home/end%", "/home/end%" },
    };

    Folder folder;
    juce::String tracks;
    int id = 1;

    for (const auto& c : cases)
        tracks << "<T TrackID=\"" << id++ << "\" Location=\"" << juce::String (c.location).replace ("&", "&amp;") << "\"/>";

    CollectionReader reader (folder.write ("loc.orq", orq (tracks)));
    ASSERT_TRUE (reader.load()) << reader.getFailure().describe();
    ASSERT_EQ (reader.getTrackRecords().size(), cases.size());

    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ (reader.getTrackRecords()[i].location, juce::String::fromUTF8 (cases[i].path)) << cases[i].location;

    // A drive-letter path is no file of this system: it shows as a missing track.
    EXPECT_FALSE (juce::File::isAbsolutePath (reader.getTrackRecords()[0].location));
}

TEST (OlderCollection, VlqxValuesArePercentDecodedAndItsOwnFieldsRead)
{
    Folder folder;
    // The writer percent-encoded every value: a location's own "%20" arrives as "%2520".
    const juce::String tracks
        = "<T TrackID=\"1\" Location=\"file%3A//localhost/C%3A/Music/a%2520b.mp3\" Name=\"Caf%C3%A9\" rating=\"3\" gainMedia=\"20\" "
          "date=\"1999\" keysong=\"Am\" locationSave=\"1000%09Drop%0A\" loopSave=\"2000%094.0%090%09L%0A\" startPosition=\"500\"/>"
          "<T TrackID=\"2\" Location=\"/m/b.mp3\" rating=\"0\" gainMedia=\"1\" Name=\"end%\" Artist=\"x%4\"/>"
          "<T TrackID=\"3\" Location=\"/m/c.mp3\" gainMedia=\"-30\"/>";

    CollectionReader reader (folder.write ("c.vlqx", orq (tracks)));
    ASSERT_TRUE (reader.isVlqx());
    ASSERT_TRUE (reader.load()) << reader.getFailure().describe();
    const auto& r = reader.getTrackRecords();
    ASSERT_EQ (r.size(), 3u);
    EXPECT_EQ (r[0].location, "C:/Music/a b.mp3");
    EXPECT_EQ (r[0].name.value_or (""), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (r[0].rating.value_or (-1), 4);
    EXPECT_DOUBLE_EQ (r[0].gainMedia, 12.0);
    EXPECT_EQ (r[0].year.value_or (0), 1999);
    EXPECT_EQ (r[0].key.value_or ("-"), "Am");
    EXPECT_EQ (r[0].locationSave, "1000\tDrop\n");
    EXPECT_EQ (r[0].loopSave, "2000\t4.0\t0\tL\n");
    EXPECT_EQ (r[0].startPosition, "500");
    EXPECT_EQ (r[1].rating.value_or (-1), 0);
    EXPECT_DOUBLE_EQ (r[1].gainMedia, 0.0);
    // No keysong: an empty key, present.
    ASSERT_TRUE (r[1].key.has_value());
    EXPECT_EQ (*r[1].key, "");
    // A "%" at the end reads nothing past the value.
    EXPECT_EQ (r[1].name.value_or ("-"), "end");
    EXPECT_EQ (r[1].artist.value_or ("-"), "x");
    EXPECT_DOUBLE_EQ (r[2].gainMedia, -12.0);

    // Digits are not checked: "Z" counts 35, so "%ZZ" is the byte 16 * 35 + 35, cut to 8 bits ("S").
    EXPECT_EQ (CollectionReader::decodeVlqxValue ("%41%4a%4A%ZZ"), "AJJS");
}

TEST (OlderCollection, PropertyListsOfTheOwnKindAndITunesAreRead)
{
    Folder folder;
    const juce::String tracks = "<key>Tracks</key><dict>"
                                "<key>5</key><dict><key>Track ID</key><integer>5</integer><key>Name</key><string>N</string>"
                                "<key>Kind</key><string>MPEG audio file</string><key>Bit Rate</key><integer>256</integer>"
                                "<key>Ignored</key><string>x</string><key>Location</key><string>file://localhost//srv/s/x.mp3</string>"
                                "<key>Date Added</key><date>2010-03-04T05:06:07Z</date>"
                                "<key>Total Time</key><integer>2000</integer><string>odd</string><key>Year</key></dict>"
                                "<key>6</key><dict><key>Track ID</key><integer>6</integer>"
                                "<key>Location</key><string>file://localhost/C:/M/y%20z.mp3</string>"
                                "<key>Date Added</key><date>67767976207371960-13-04T05:06:07Z</date></dict>"
                                "</dict>";
    const juce::String playlists = "<key>Playlists</key><array>"
                                   "<dict><key>Name</key><string>Mix</string><key>Playlist Items</key><array>"
                                   "<dict><key>Track ID</key><integer>6</integer></dict>"
                                   "<dict><key>Track ID</key><integer>5</integer></dict></array></dict>"
                                   "</array>";
    const auto plist = [&] (const juce::String& rest)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict><key>Major Version</key><integer>1</integer>"
               + tracks + playlists + rest + "</dict></plist>\n";
    };

    const auto check = [] (CollectionReader& reader)
    {
        ASSERT_TRUE (reader.load()) << reader.getFailure().describe();
        const auto& r = reader.getTrackRecords();
        ASSERT_EQ (r.size(), 2u);
        EXPECT_EQ (r[0].name.value_or (""), "N");
        EXPECT_EQ (r[0].fileType.value_or (""), "MPEG audio file");
        EXPECT_DOUBLE_EQ (r[0].bitrate.value_or (0), 256.0);
        EXPECT_EQ (r[0].location, "//srv/s/x.mp3");
        EXPECT_DOUBLE_EQ (r[0].totalTime.value_or (0), 2.0);
        EXPECT_FALSE (r[0].year.has_value());
        // To the minute, local time.
        EXPECT_EQ (r[0].addTime.value_or (0), juce::Time (2010, 2, 4, 5, 6, 0, 0, true).toMilliseconds());
        EXPECT_EQ (r[1].location, "C:/M/y z.mp3");
        // A date outside the calendar is no date.
        EXPECT_FALSE (r[1].addTime.has_value());
        ASSERT_EQ (reader.getPlaylistRecords().size(), 1u);
        EXPECT_EQ (reader.getPlaylistRecords()[0].name, "Mix");
        EXPECT_EQ (reader.getPlaylistRecords()[0].trackIds, (std::vector<std::int32_t> { 6, 5 }));
    };

    // The own kind needs its folders after the playlists; an iTunes library does not.
    CollectionReader own (folder.write ("c.vlq", plist ("<key>Folders</key><array/>")));
    check (own);
    CollectionReader itunes (folder.write ("iTunes/iTunes Music Library.xml", plist ({})));
    check (itunes);
    CollectionReader noFolders (folder.write ("n.vlq", plist ({})));
    EXPECT_FALSE (noFolders.load());
    CollectionReader wrongName (folder.write ("c.txt", plist ("<key>Folders</key><array/>")));
    EXPECT_FALSE (wrongName.load());
}

TEST (OlderCollection, ADateAddedOutsideTheCalendarGivesNoDateAndTheEdgesOfItsRangeAreDates)
{
    Folder folder;
    const struct
    {
        const char* date;
        bool read;
    } cases[] = { { "2010-03-04T00:00:07Z", true }, { "2010-01-01T23:59:07Z", true }, { "2010-12-31T12:30:07Z", true },
                  { "2010-13-04T05:06:07Z", false }, { "2010-00-04T05:06:07Z", false }, { "2010-03-00T05:06:07Z", false },
                  { "2010-03-32T05:06:07Z", false }, { "2010-03-04T24:06:07Z", false }, { "2010-03-04T05:60:07Z", false },
                  { "0000-03-04T05:06:07Z", false } };

    for (const auto& c : cases)
    {
        const juce::String text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                                "<key>Major Version</key><integer>1</integer><key>Tracks</key><dict>"
                                                "<key>5</key><dict><key>Track ID</key><integer>5</integer>"
                                                "<key>Location</key><string>file://localhost/srv/x.mp3</string>"
                                                "<key>Date Added</key><date>")
                                + c.date + "</date></dict></dict><key>Playlists</key><array/></dict></plist>\n";
        CollectionReader reader (folder.write ("iTunes/iTunes Music Library.xml", text));
        ASSERT_TRUE (reader.load()) << c.date << ": " << reader.getFailure().describe();
        ASSERT_EQ (reader.getTrackRecords().size(), 1u) << c.date;
        EXPECT_EQ (reader.getTrackRecords()[0].addTime.has_value(), c.read) << c.date;
    }
}

TEST (OlderCollection, UtfSixteenAndDeclaredLatin1AreConvertedAndOtherBytesFail)
{
    Folder folder;
    const auto text = orq (juce::String::fromUTF8 ("<T TrackID=\"1\" Location=\"/m/\xc3\xa9.mp3\" Name=\"Caf\xc3\xa9\"/>"));

    for (const bool bigEndian : { false, true })
    {
        juce::MemoryOutputStream bytes;
        bytes.writeByte (bigEndian ? (char) 0xfe : (char) 0xff);
        bytes.writeByte (bigEndian ? (char) 0xff : (char) 0xfe);
        const auto wide = text.replace ("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");

        for (auto p = wide.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = (std::uint16_t) *p;
            bigEndian ? bytes.writeShortBigEndian ((short) c) : bytes.writeShort ((short) c);
        }

        CollectionReader reader (folder.writeBytes (bigEndian ? "be.orq" : "le.orq", bytes.getData(), bytes.getDataSize()));
        ASSERT_TRUE (reader.load()) << reader.getFailure().describe();
        ASSERT_EQ (reader.getTrackRecords().size(), 1u);
        EXPECT_EQ (reader.getTrackRecords()[0].name.value_or (""), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    }

    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ORQ><Collection><Tracks>"
                               "<T TrackID=\"1\" Location=\"/m/\xe9.mp3\" Name=\"Caf\xe9\"/></Tracks></Collection></ORQ>\n";
    CollectionReader declared (folder.writeBytes ("l.orq", latin1.data(), latin1.size()));
    ASSERT_TRUE (declared.load()) << declared.getFailure().describe();
    EXPECT_EQ (declared.getTrackRecords()[0].location, juce::String::fromUTF8 ("/m/\xc3\xa9.mp3"));

    // The same bytes with no declaration are no UTF-8: the file, line and reason are told.
    auto undeclared = latin1;
    undeclared.replace (undeclared.find ("ISO-8859-1"), 10, "UTF-8");
    CollectionReader refused (folder.writeBytes ("u.orq", undeclared.data(), undeclared.size()));
    EXPECT_FALSE (refused.load());
    EXPECT_EQ (refused.getFailure().line, 2);
    EXPECT_TRUE (refused.getFailure().reason.contains ("UTF-8")) << refused.getFailure().describe();
    EXPECT_TRUE (refused.getTrackRecords().empty());
}

TEST (OlderCollection, DamagedFilesFailWithTheirPlaceAndKeepNothing)
{
    Folder folder;
    const auto whole = orq ("<T TrackID=\"1\" Location=\"/a.mp3\"/>\n<T TrackID=\"2\" Location=\"/b.mp3\"/>", "<Playlists><P Name=\"x\" a=\"1\"/></Playlists>");

    struct Case
    {
        const char* name;
        juce::String text;
        int line;
    };

    const std::vector<Case> cases {
        { "cut.orq", whole.substring (0, whole.indexOf ("/b.mp3")), 3 },
        { "mismatch.vlqx", whole.replace ("</Tracks>", "</Trax>"), 3 },
        { "no-tracks.orq", "<ORQ><Collection><Other/></Collection></ORQ>", 0 },
        { "other-root.orq", "<Library><Collection/></Library>", 1 },
        { "nested-deep.orq", juce::String ("<a>").repeatedString ("<a>", 100), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CollectionReader reader (folder.write (c.name, c.text));
        EXPECT_FALSE (reader.load());
        EXPECT_TRUE (reader.getTrackRecords().empty());
        EXPECT_TRUE (reader.getPlaylistRecords().empty());
        EXPECT_EQ (reader.getFailure().file, folder.root.getChildFile (c.name).getFullPathName());
        EXPECT_EQ (reader.getFailure().line, c.line) << reader.getFailure().describe();
        EXPECT_TRUE (reader.getFailure().reason.isNotEmpty());
    }

    CollectionReader missing (folder.root.getChildFile ("none.orq"));
    EXPECT_FALSE (missing.load());
}

} // namespace
