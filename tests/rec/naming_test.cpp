#include "rec/RecordingFileNaming.h"

#include <gtest/gtest.h>

namespace
{

// 7 March 2008, 14:05:09 local time, a Friday.
const juce::Time friday (2008, 2, 7, 14, 5, 9, 0, true);

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-naming-" + juce::Uuid().toString()) };
};

struct NameCase
{
    const char* pattern;
    const char* suffix;
    const char* extension;
    const char* expected;
};

TEST (RecordingFileNaming, PatternsGiveTheseNames)
{
    const NameCase cases[] = {
        { "%Y %m %D - ", " Master Mix", ".wav", "2008 March 07 - Master Mix.wav" },
        { "%Y-%M-%D %H%i%s", "", ".wav", "2008-03-07 140509.wav" },
        { "%{year}/%{shortyear} %{day} %h", "", ".aiff", "200808 Friday 02.aiff" },
        { "%%Y", "", ".wav", "%2008.wav" },
        { "a:b/c", " Channel A", "wav", "abc Channel A.wav" },
        { "\"#@,;<>*^|?\\x", "", "ogg", "x.ogg" },
        // Dots alone would name the folder or its parent.
        { "", "", "", "Recording." },
        { ".", "", ".", "Recording.." },
        { "/", "", "..", "Recording.." },
        // A name that begins with "~" is still a name in the folder, not a home folder.
        { "~", "", "", "~." },
        { "~root", "", ".wav", "~root.wav" },
    };

    TempFolder temp;

    for (const auto& c : cases)
    {
        const auto file = rec::makeRecordingFile (temp.folder, {}, c.pattern, friday, {}, c.suffix, c.extension);
        EXPECT_EQ (file.getFileName(), juce::String (c.expected)) << c.pattern;
        EXPECT_EQ (file.getParentDirectory(), temp.folder) << c.pattern;
    }
}

TEST (RecordingFileNaming, MetadataFillsItsPlaceholdersAndLongNamesKeepTheirExtension)
{
    TempFolder temp;
    juce::StringPairArray metadata;
    metadata.set ("artist", "Someone");
    metadata.set ("title", "");

    const auto named = rec::makeRecordingFile (temp.folder, "pre ", "%{artist} %{TITLE}", friday, metadata, {}, ".flac");
    EXPECT_EQ (named.getFileName(), "pre Someone UNKNOWN TITLE.flac");

    const auto x = [] (int n) { return juce::String::repeatedString ("x", n); };
    struct LengthCase { juce::String pattern; const char* extension; juce::String expected; };
    const LengthCase lengths[] = {
        { x (124), ".wav", x (124) + ".wav" },                          // 128 exactly: kept
        { x (200) + " Master Mix", ".wav", x (124) + ".wav" },          // cut before the extension
        { x (200), ".abcdefghijklmnop", x (128) },                      // a dot 17 from the end: plain cut
    };

    for (const auto& c : lengths)
        EXPECT_EQ (rec::makeRecordingFile (temp.folder, {}, c.pattern, friday, {}, {}, c.extension).getFileName(), c.expected);
}

TEST (RecordingFileNaming, AnExistingFileIsNeverReused)
{
    TempFolder temp;
    const auto first = rec::makeRecordingFile (temp.folder, {}, "%Y %m %D - ", friday, {}, " Master Mix", ".wav");
    ASSERT_TRUE (first.create().wasOk());

    const auto second = rec::makeRecordingFile (temp.folder, {}, "%Y %m %D - ", friday, {}, " Master Mix", ".wav");
    EXPECT_EQ (second.getFileName(), "2008 March 07 - Master Mix (2).wav");
    ASSERT_TRUE (second.create().wasOk());

    const auto third = rec::makeRecordingFile (temp.folder, {}, "%Y %m %D - ", friday, {}, " Master Mix", ".wav");
    EXPECT_EQ (third.getFileName(), "2008 March 07 - Master Mix (3).wav");
}

} // namespace
