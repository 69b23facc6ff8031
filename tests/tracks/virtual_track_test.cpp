#include "tracks/VirtualTrack.h"

#include "support/OpenWatch.h"

#include <gtest/gtest.h>


namespace
{

using tracks::VirtualTrack;

/** A private folder for the test's files, removed afterwards. */
class VirtualTrackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& content) const
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    juce::File existingFile (const juce::String& name) const { return write (name, "data"); }

    juce::File folder;
};

TEST_F (VirtualTrackTest, WritingGivesTheDeclaredUtf8DocumentNamedAfterTheFile)
{
    VirtualTrack track ("/media/audio.wav", 1.5, 200.0);
    track.setVideo ({}, 0.0, 1.25);

    const auto file = folder.getChildFile ("mix.zindomedia");
    ASSERT_TRUE (track.write (file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;

    const auto root = juce::XmlDocument::parse (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "VirtualTrack");
    ASSERT_EQ (root->getNumAttributes(), 3);
    EXPECT_EQ (root->getAttributeName (0), "Length");
    EXPECT_EQ (root->getAttributeName (1), "BpmRatio");
    EXPECT_EQ (root->getAttributeName (2), "Name");
    EXPECT_EQ (root->getStringAttribute ("Name"), "mix");

    ASSERT_EQ (root->getNumChildElements(), 2);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "AudioTrack");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "VideoTrack");
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("File", "absent"), "");

    VirtualTrack back;
    back.read (file);
    EXPECT_TRUE (back.isValid());
    EXPECT_EQ (back.getName(), "mix");
    EXPECT_EQ (back.getAudioPath(), "/media/audio.wav");
    EXPECT_EQ (back.getAudioStart(), 1.5);
    EXPECT_EQ (back.getVideoPath(), "");
    EXPECT_EQ (back.getTempoRatio(), 1.25);
    EXPECT_EQ (back.getLength(), 200.0);
}

TEST_F (VirtualTrackTest, ARootAloneReadsAsAValidEmptyTrackNamedAfterTheFile)
{
    VirtualTrack track;
    track.read (write ("Late Night.zindomedia", "<VirtualTrack/>"));

    EXPECT_TRUE (track.isValid());
    EXPECT_EQ (track.getName(), "Late Night");
    EXPECT_TRUE (track.isAudioPathEmpty());
    EXPECT_TRUE (track.isVideoPathEmpty());
    EXPECT_EQ (track.getLength(), 0.0);
    EXPECT_EQ (track.getTempoRatio(), 1.0);
}

TEST_F (VirtualTrackTest, UnreadableFilesLeaveAnInvalidRecordWithoutPaths)
{
    VirtualTrack track ("/media/a.wav", 0.0, 10.0);
    track.read (write ("broken.zindomedia", "<VirtualTrack><AudioTrack"));
    EXPECT_FALSE (track.isValid());
    EXPECT_TRUE (track.isAudioPathEmpty());

    track.read (folder.getChildFile ("missing.zindomedia"));
    EXPECT_FALSE (track.isValid());

    EXPECT_FALSE (VirtualTrack().write (folder.getChildFile ("no/such/folder/x.zindomedia")));
}

TEST_F (VirtualTrackTest, UnknownElementsAreReportedAndSkippedAndTheLaterOfTwoWins)
{
    const auto file = write ("t.zindomedia", "<VirtualTrack Name=\"Kept\"><Subtitles/>"
                                             "<AudioTrack File=\"/a/1.wav\" Start=\"2\"/><AudioTrack File=\"/a/2.wav\"/>"
                                             "</VirtualTrack>");
    VirtualTrack track;

    testing::internal::CaptureStderr();
    track.read (file);
    const auto output = testing::internal::GetCapturedStderr();

    EXPECT_NE (output.find ("Unknown tag found: Subtitles"), std::string::npos) << output;
    EXPECT_EQ (track.getName(), "Kept");
    EXPECT_EQ (track.getAudioPath(), "/a/2.wav");
    EXPECT_EQ (track.getAudioStart(), 0.0);
}

TEST_F (VirtualTrackTest, PlayablePaths)
{
    const auto audio = existingFile ("a.wav");
    const auto video = existingFile ("v.mp4");
    const auto gone = folder.getChildFile ("gone.wav");

    const auto virtualFile = [this] (const juce::String& name, const juce::File& audioFile, const juce::String& videoPath) {
        VirtualTrack track (audioFile == juce::File() ? juce::String() : audioFile.getFullPathName(), 0.0, 1.0);
        track.setVideo (videoPath, 0.0, 1.0);
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (track.write (file));
        return file.getFullPathName();
    };

    EXPECT_TRUE (VirtualTrack::isPlayablePath (audio.getFullPathName()));
    EXPECT_FALSE (VirtualTrack::isPlayablePath (gone.getFullPathName()));
    EXPECT_FALSE (VirtualTrack::isPlayablePath (""));

    EXPECT_TRUE (VirtualTrack::isPlayablePath (virtualFile ("1.zindomedia", audio, {})));
    EXPECT_TRUE (VirtualTrack::isPlayablePath (virtualFile ("2.ZINDOMEDIA", audio, video.getFullPathName())));
    EXPECT_FALSE (VirtualTrack::isPlayablePath (virtualFile ("3.zindomedia", gone, video.getFullPathName())));
    EXPECT_FALSE (VirtualTrack::isPlayablePath (virtualFile ("4.zindomedia", audio, gone.getFullPathName())));
    EXPECT_TRUE (VirtualTrack::isPlayablePath (virtualFile ("5.zindomedia", juce::File(), video.getFullPathName())));

    const auto directory = folder.getChildFile ("x.zindomedia");
    ASSERT_TRUE (directory.createDirectory());
    EXPECT_FALSE (VirtualTrack::isPlayablePath (directory.getFullPathName()));
}

TEST_F (VirtualTrackTest, MissingPartsAreFilesNotFolders)
{
    VirtualTrack track (folder.getFullPathName(), 0.0, 1.0);
    EXPECT_TRUE (track.isAudioMissing());
    EXPECT_TRUE (track.hasSameFiles());

    track.setVideo (existingFile ("v.mp4").getFullPathName(), 0.0, 1.0);
    EXPECT_FALSE (track.isVideoMissing());
    EXPECT_FALSE (track.hasSameFiles());
}

TEST_F (VirtualTrackTest, RelocatingChangesOnlyThePathsThatAreKeys)
{
    VirtualTrack track ("/old/a.wav", 0.0, 1.0);
    track.setVideo ("/old/v.mp4", 0.0, 1.0);

    track.relocate ({ { "/old/a.wav", "/new/a.wav" }, { "/old/other.mp4", "/new/v.mp4" } });
    EXPECT_EQ (track.getAudioPath(), "/new/a.wav");
    EXPECT_EQ (track.getVideoPath(), "/old/v.mp4");

    track.relocate ({ { "/new/a.wav", "/b/a.wav" }, { "/old/v.mp4", "/b/v.mp4" } });
    EXPECT_EQ (track.getAudioPath(), "/b/a.wav");
    EXPECT_EQ (track.getVideoPath(), "/b/v.mp4");
}

TEST (VirtualTrackFiles, AreRecognisedByTheirExtensionIgnoringCase)
{
    EXPECT_TRUE (tracks::isVirtualTrackFile ("/m/mix.zindomedia"));
    EXPECT_TRUE (tracks::isVirtualTrackFile ("mix.ZindoMedia"));
    EXPECT_FALSE (tracks::isVirtualTrackFile ("mix.zindomedia.bak"));
}

} // namespace

namespace
{
TEST_F (VirtualTrackTest, HostileFilesAreInvalidAndOpenNoOtherFile)
{
    const auto other = write ("other.zindomedia", "<VirtualTrack Length=\"5\"><AudioTrack File=\"/secret.wav\"/></VirtualTrack>");
    zindo::test::OpenWatch watch (other);

    for (const auto& document : zindo::test::hostileXmlDocuments (other))
    {
        const auto file = folder.getChildFile ("hostile.zindomedia");
        ASSERT_TRUE (file.replaceWithData (document.bytes.data(), document.bytes.size()));

        VirtualTrack track ("/media/before.wav", 1.0, 2.0);
        track.read (file);
        EXPECT_FALSE (track.isValid()) << document.title;
        EXPECT_TRUE (track.isAudioPathEmpty()) << document.title;
    }

    EXPECT_FALSE (watch.wasOpened());
}

TEST_F (VirtualTrackTest, LengthRatioAndStartsThatAreNotPositiveFiniteNumbersReadAsAbsent)
{
    struct Case
    {
        const char* value;
        bool kept;
    };

    const Case cases[] = { { "nan", false }, { "inf", false }, { "-inf", false }, { "1e999", false },
                           { "0", false }, { "-2.5", false }, { "2.5", true } };

    for (const auto& c : cases)
    {
        const juce::String value (c.value);
        const auto file = write ("v.zindomedia", "<VirtualTrack Length=\"" + value + "\" BpmRatio=\"" + value + "\">"
                                                 "<AudioTrack File=\"/a.wav\" Start=\"" + value + "\"/>"
                                                 "<VideoTrack File=\"/b.mp4\" Start=\"" + value + "\"/></VirtualTrack>");
        VirtualTrack track;
        track.read (file);
        ASSERT_TRUE (track.isValid()) << c.value;
        EXPECT_EQ (track.getLength(), c.kept ? 2.5 : 0.0) << c.value;
        EXPECT_EQ (track.getTempoRatio(), c.kept ? 2.5 : 1.0) << c.value;
        EXPECT_EQ (track.getAudioStart(), c.kept ? 2.5 : 0.0) << c.value;
        EXPECT_EQ (track.getVideoStart(), c.kept ? 2.5 : 0.0) << c.value;
    }
}
} // namespace
