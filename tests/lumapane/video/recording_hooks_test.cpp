// The render tree's side of a video recording that needs no display: what the host's recording
// information gives the recorder, the settings a start reads, and the video file's name.

#include "video/CoreRenderTree.h"
#include "video/Recorder.h"

#include <gtest/gtest.h>

namespace
{

using video::ControlMessage;
using video::CoreRenderTree;

TEST (RecordingInformation, TheThirdElementIsTheAudioFileAndLeavesTheInformationText)
{
    struct Case
    {
        const char* information;
        const char* audioFile;
        const char* text;
    };

    const Case cases[] = {
        { "a;b;c;d", "c", "a;b;d" },
        { "c;a;c;b;c", "c", "a;b" },             // the audio file elsewhere in the list goes too
        { "a;b", "", "a;b" },                    // fewer than three elements: no audio file
        { "a", "", "a" },
        { "", "", "" },
        { "artist;title;/rec/mix.ogg", "/rec/mix.ogg", "artist;title" },
    };

    for (const auto& c : cases)
    {
        const auto audio = CoreRenderTree::audioFileOf (c.information);
        EXPECT_EQ (audio, c.audioFile) << c.information;
        EXPECT_EQ (CoreRenderTree::informationTextOf (c.information, audio), c.text) << c.information;
    }
}

/** A tree without an engine or windows: a recording start still names its files. */
class RecordingStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("recording-hooks");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    video::Recorder* start (const juce::String& pattern, const juce::String& information = "a;b;c;d")
    {
        // One recording at a time: the one before stops first.
        tree.processMessage ({ -1, ControlMessage::StopRecording });
        tree.setRecordingQuality (3);
        tree.processMessage ({ -1, ControlMessage::RecordFolder, folder.getFullPathName() });
        tree.processMessage ({ -1, ControlMessage::RecordFileName, pattern });
        tree.processMessage ({ -1, ControlMessage::RecordInfo, information });
        tree.processMessage ({ -1, ControlMessage::StartRecording });
        return tree.getRecorder();
    }

    juce::File folder;
    CoreRenderTree tree { nullptr, nullptr };
};

TEST_F (RecordingStart, TheRecorderGetsTheAudioFileTheRestOfTheInformationAndTheQualitysSize)
{
    tree.setKeepAudio (true);
    auto* recorder = start ("take", "a;b;c;d;c");
    ASSERT_NE (recorder, nullptr);
    EXPECT_EQ (recorder->getQuality(), 3);
    EXPECT_TRUE (recorder->getKeepAudio());
    EXPECT_EQ (recorder->getAudioPath(), "c");
    EXPECT_EQ (recorder->getInfoText(), "a;b;d");
    EXPECT_EQ (juce::Point<int> (recorder->getWidth(), recorder->getHeight()), juce::Point<int> (1280, 720));
    EXPECT_EQ (recorder->getVideoPath(), folder.getChildFile ("take Video.webm").getFullPathName());
    EXPECT_TRUE (recorder->isRecording());

    // Keep-audio changed during the recording reaches the recorder when it stops.
    tree.setKeepAudio (false);
    tree.processMessage ({ -1, ControlMessage::StopRecording });
    EXPECT_TRUE (recorder->isStopRequested());
    EXPECT_FALSE (recorder->getKeepAudio());

    // Information with fewer than three elements: no audio file.
    auto* second = start ("take", "a;b");
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getAudioPath(), "");
    EXPECT_EQ (second->getInfoText(), "a;b");
}

TEST_F (RecordingStart, QualitiesMinusOneAndMinusTwoStartNothing)
{
    for (const int quality : { -1, -2 })
    {
        tree.setRecordingQuality (quality);
        tree.processMessage ({ -1, ControlMessage::StartRecording });
        EXPECT_EQ (tree.getRecorder(), nullptr) << quality;
    }

    EXPECT_EQ (video::Recorder::sizeOfQuality (0), juce::Point<int> (426, 240));
    EXPECT_EQ (video::Recorder::sizeOfQuality (4), juce::Point<int> (1920, 1080));
    EXPECT_EQ (video::Recorder::sizeOfQuality (5), juce::Point<int>());
}

TEST_F (RecordingStart, FileNamesLoseUnsafeCharactersStayWithin128AndDoNotOverwrite)
{
    auto* recorder = start ("a\"b#c@d,e;f:g<h>i*j^k|l?m\\n/o");
    ASSERT_NE (recorder, nullptr);
    EXPECT_EQ (recorder->getVideoPath(), folder.getChildFile ("abcdefghijklmno Video.webm").getFullPathName());

    const juce::File longName (start (juce::String::repeatedString ("x", 300))->getVideoPath());
    EXPECT_EQ (longName.getFileName().length(), 128);
    EXPECT_EQ (longName.getFileExtension(), ".webm");
    EXPECT_EQ (longName.getParentDirectory(), folder);

    ASSERT_TRUE (folder.getChildFile ("set Video.webm").create());
    EXPECT_EQ (start ("set")->getVideoPath(), folder.getChildFile ("set Video (2).webm").getFullPathName());

    // A folder text that is no whole path leaves the folder as it was.
    tree.processMessage ({ -1, ControlMessage::RecordFolder, "relative/../folder" });
    tree.processMessage ({ -1, ControlMessage::StopRecording });
    tree.processMessage ({ -1, ControlMessage::StartRecording });
    EXPECT_EQ (juce::File (tree.getRecorder()->getVideoPath()).getParentDirectory(), folder);
}

TEST (RecordingStartSettings, TheFileNameSettingsStartInTheTemporaryFolderWithTheDatePattern)
{
    CoreRenderTree tree { nullptr, nullptr };
    EXPECT_EQ (tree.getFileNameSettings().folder, juce::File::getSpecialLocation (juce::File::tempDirectory));
    EXPECT_EQ (tree.getFileNameSettings().pattern, "%Y %m %D - ");
    EXPECT_EQ (tree.getRecordingQuality(), -1);

    tree.setRecordingQuality (1);
    tree.processMessage ({ -1, ControlMessage::StartRecording });
    ASSERT_NE (tree.getRecorder(), nullptr);
    const juce::File video (tree.getRecorder()->getVideoPath());
    const auto name = video.getFileName();
    tree.processMessage ({ -1, ControlMessage::StopRecording });

    // The recording had no audio file to go with: its video file stays, and goes here.
    for (int i = 0; i < 2000 && tree.getRecorder()->isRecording(); ++i)
        juce::Thread::sleep (5);

    EXPECT_TRUE (video.deleteFile());
    EXPECT_TRUE (name.startsWith (juce::String (juce::Time::getCurrentTime().getYear()))) << name;
    EXPECT_TRUE (name.endsWith (" Video.webm")) << name;
}

} // namespace
