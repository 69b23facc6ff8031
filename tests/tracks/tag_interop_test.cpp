// Tags written here read the same in other programs, and theirs read the same here: mutagen
// for ID3v2, MPEG-4 and ASF, metaflac for FLAC, vorbiscomment for Ogg Vorbis.
#include "MediaFixtures.h"

#include "tracks/MediaFileInfo.h"

#include <gtest/gtest.h>

using namespace tracks;

namespace
{
const juce::String python ("/usr/bin/python3");

/** The tool's standard output, or nothing when it could not run or failed. */
std::optional<juce::String> run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    if (! juce::File (arguments[0]).existsAsFile() || ! process.start (arguments, juce::ChildProcess::wantStdOut))
        return std::nullopt;

    const auto output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (30000) || process.getExitCode() != 0)
        return std::nullopt;

    return juce::String::fromUTF8 (output.toRawUTF8()).trim();
}

bool haveMutagen()
{
    return run ({ python, "-c", "import mutagen" }).has_value();
}

/** A script of mutagen run on the file (sys.argv[1]). */
std::optional<juce::String> mutagen (const juce::String& script, const juce::File& file)
{
    return run ({ python, "-c", script, file.getFullPathName() });
}

std::unique_ptr<MediaFileInfo> writer (const juce::File& file)
{
    auto info = std::make_unique<MediaFileInfo> (file.getFullPathName(), false);
    info->setWriteThrough (true);
    return info;
}

const juce::String unicode = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac");
} // namespace

TEST (TagInterop, Id3TagsAgreeWithMutagen)
{
    if (! haveMutagen())
        GTEST_SKIP() << "python3-mutagen is not installed";

    test::TempFolder folder;
    const auto ours = folder.write ("ours.mp3", test::makeMp3 (20));
    {
        auto info = writer (ours);
        ASSERT_TRUE (info->setTitle (unicode));
        ASSERT_TRUE (info->setBpm (127.5));
        ASSERT_TRUE (info->setPlayCount (300));
        ASSERT_TRUE (info->setRating (204));
        ASSERT_TRUE (info->setDisc (3));
    }

    EXPECT_EQ (mutagen ("import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                        "p = t.getall('POPM')\n"
                        "print('|'.join([t['TIT2'].text[0], t['TBPM'].text[0], t['TPOS'].text[0],\n"
                        "  [c for c in t.getall('COMM') if c.desc == 'Brelvox_BPM'][0].text[0],\n"
                        "  str(len(p)), p[0].email, str(p[0].rating), str(p[0].count)]))", ours),
               unicode + "|128|3|127.50|1|Brelvox|204|300");

    const auto theirs = folder.write ("theirs.mp3", test::makeMp3 (20));
    ASSERT_TRUE (mutagen (juce::String::fromUTF8 (
                              "import sys\nfrom mutagen.id3 import ID3, TIT2, TBPM, COMM, POPM, TPOS, TPE4\nt = ID3()\n"
                              "t.add(TIT2(encoding=3, text='Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac'))\n"
                              "t.add(TBPM(encoding=3, text='128'))\nt.add(COMM(encoding=3, lang='eng', desc='Brelvox_BPM', text='127.96'))\n"
                              "t.add(COMM(encoding=1, lang='eng', desc='', text='a comment'))\n"
                              "t.add(POPM(email='someone@else', rating=128, count=5))\nt.add(TPOS(encoding=3, text='2/9'))\n"
                              "t.add(TPE4(encoding=3, text='Remixer'))\nt.save(sys.argv[1], v2_version=3)"),
                          theirs)
                     .has_value());

    const MediaFileInfo info (theirs.getFullPathName(), false);
    EXPECT_EQ (info.title, unicode);
    EXPECT_DOUBLE_EQ (info.bpm, 127.96);
    EXPECT_EQ (info.comment, "a comment");
    EXPECT_EQ (info.rating, 128);
    EXPECT_EQ (info.playCount, 0) << "another program's play count";
    EXPECT_EQ (info.disc, 2);
    EXPECT_EQ (info.remixer, "Remixer");
    EXPECT_EQ (info.sampleRate, 44100);
}

TEST (TagInterop, Mpeg4ItemsAgreeWithMutagen)
{
    if (! haveMutagen())
        GTEST_SKIP() << "python3-mutagen is not installed";

    test::TempFolder folder;
    const auto ours = folder.write ("ours.m4a", test::makeMp4 (true));
    {
        auto info = writer (ours);
        ASSERT_TRUE (info->setTitle (unicode));
        ASSERT_TRUE (info->setBpm (128.0));
        ASSERT_TRUE (info->setGain (-3.5f));
        ASSERT_TRUE (info->setPlayCount (7));
        ASSERT_TRUE (info->setRating (204));
    }

    EXPECT_EQ (mutagen ("import sys\nfrom mutagen.mp4 import MP4\nt = MP4(sys.argv[1]).tags\n"
                        "m = t['----:com.apple.iTunes:BX_META'][0]\n"
                        "print('|'.join([t['\\xa9nam'][0], str(t['tmpo'][0]), repr(bytes(m)), str(m.dataformat)]))", ours),
               unicode + "|128|b'BPM128.00|Gain-3.5|POPM7|204\\x00'|1");

    const auto theirs = folder.write ("theirs.m4a", test::makeMp4 (true));
    ASSERT_TRUE (mutagen ("import sys\nfrom mutagen.mp4 import MP4, MP4FreeForm, AtomDataType\nf = MP4(sys.argv[1])\n"
                          "f.add_tags()\nf.tags['tmpo'] = [128]\nf.tags['trkn'] = [(2, 12)]\nf.tags['\\xa9ART'] = ['Artist']\n"
                          "f.tags['----:org.example.other:BX_META'] = [MP4FreeForm(b'BPM127.96|Gain-1.0|POPM3|51', AtomDataType.UTF8)]\n"
                          "f.save()",
                          theirs)
                     .has_value());

    const MediaFileInfo info (theirs.getFullPathName(), false);
    EXPECT_DOUBLE_EQ (info.bpm, 127.96);
    EXPECT_FLOAT_EQ (info.gain, -1.0f);
    EXPECT_EQ (info.playCount, 3);
    EXPECT_EQ (info.rating, 51);
    EXPECT_EQ (info.trackNumber, 2);
    EXPECT_EQ (info.artist, "Artist");
}

TEST (TagInterop, AsfAttributesAgreeWithMutagen)
{
    if (! haveMutagen())
        GTEST_SKIP() << "python3-mutagen is not installed";

    test::TempFolder folder;
    const auto ours = folder.write ("ours.wma", test::makeWma());
    {
        auto info = writer (ours);
        ASSERT_TRUE (info->setTitle ("Title"));
        ASSERT_TRUE (info->setRating (204));
        ASSERT_TRUE (info->setDisc (1));
        ASSERT_TRUE (info->setBpm (127.5));
    }

    EXPECT_EQ (mutagen ("import sys\nfrom mutagen.asf import ASF\nt = ASF(sys.argv[1]).tags\n"
                        "print('|'.join(str(t[k][0]) for k in ['Title', 'WM/SharedUserRating', 'WM/PartOfSet', 'WM/BeatsPerMinute']))",
                        ours),
               "Title|4|1//1|128");

    ASSERT_TRUE (mutagen ("import sys\nfrom mutagen.asf import ASF\nf = ASF(sys.argv[1])\nf.tags['WM/SharedUserRating'] = ['3']\n"
                          "f.tags['WM/Publisher'] = ['Label']\nf.tags['Author'] = ['Artist']\nf.save()",
                          ours)
                     .has_value());
    const MediaFileInfo info (ours.getFullPathName(), false);
    EXPECT_EQ (info.rating, 153);
    EXPECT_EQ (info.label, "Label");
    EXPECT_EQ (info.artist, "Artist");
}

TEST (TagInterop, XiphCommentsAgreeWithMetaflacAndVorbiscomment)
{
    test::TempFolder folder;
    const auto flac = folder.file ("a.flac");
    const auto ogg = folder.file ("a.ogg");

    if (! juce::File ("/usr/bin/metaflac").existsAsFile() || ! juce::File ("/usr/bin/vorbiscomment").existsAsFile())
        GTEST_SKIP() << "flac and vorbis-tools are not installed";

    ASSERT_TRUE (test::soxTone (flac, 1.0));
    ASSERT_TRUE (test::soxTone (ogg, 1.0));

    for (const auto& file : { flac, ogg })
    {
        auto info = writer (file);
        ASSERT_TRUE (info->setTitle (unicode));
        ASSERT_TRUE (info->setTrackNumber (4));
    }

    EXPECT_EQ (run ({ "/usr/bin/metaflac", "--show-tag=TITLE", "--show-tag=TRACKNUMBER", flac.getFullPathName() }),
               "TITLE=" + unicode + "\nTRACKNUMBER=4");
    const auto comments = run ({ "/usr/bin/vorbiscomment", "-l", ogg.getFullPathName() });
    ASSERT_TRUE (comments.has_value());
    EXPECT_TRUE (comments->contains ("TITLE=" + unicode)) << *comments;
    EXPECT_TRUE (comments->contains ("TRACKNUMBER=4")) << *comments;

    ASSERT_TRUE (run ({ "/usr/bin/metaflac", "--remove-tag=TITLE", "--set-tag=TITLE=Other", "--set-tag=ARTIST=Artist", flac.getFullPathName() }));
    ASSERT_TRUE (run ({ "/usr/bin/vorbiscomment", "-w", "-t", "TITLE=Other", "-t", "DISCNUMBER=2/3", ogg.getFullPathName() }));

    const MediaFileInfo fromFlac (flac.getFullPathName(), false);
    EXPECT_EQ (fromFlac.title, "Other");
    EXPECT_EQ (fromFlac.artist, "Artist");
    const MediaFileInfo fromOgg (ogg.getFullPathName(), false);
    EXPECT_EQ (fromOgg.title, "Other");
    EXPECT_EQ (fromOgg.disc, 2);
}
