// What the transcoder can make of which file.

#include "media/FfmpegAudioFormat.h"
#include "media/MP3WriterUMCAudioFormat.h"
#include "transcode/Manager.h"

#include <gtest/gtest.h>

TEST (TranscodeManager, AFileCanBecomeAKindOfAWriterOrAVideoWhateverTheCaseOfItsName)
{
    transcode::Manager manager;
    const bool ffmpegReadsMp3 = ffmpegutils::FfmpegAudioFormat().getFileExtensions().contains (".mp3", true);

    struct Case
    {
        const char* source;
        const char* target;
        bool expected;
    };

    const Case cases[] = {
        { "/music/set.mp3", "/up/set.webm", ffmpegReadsMp3 },
        { "/music/set.MP4", "/up/set.webm", true },
        { "/music/Set.FLAC", "/up/set.Ogg", true },
        { "/music/set.wav", "/up/set.aif", true },
        { "/music/set.m4a", "/up/set.flac", true },
        { "/music/set.wav", "/up/set.txt", false },
        { "/music/set.txt", "/up/set.wav", false },
        { "/music/set.wav", "/up/set.mp3", false },
        { "/music/set", "/up/set.wav", false },
        { "/music.d/set", "/up/set.wav", false },
        { ".wav", ".ogg", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (manager.canTranscode (c.source, c.target), c.expected) << c.source << " -> " << c.target;

    // The writer appended at start-up is a target like the others.
    manager.addAudioTargetFormat (std::make_unique<media::MP3WriterUMCAudioFormat>());
    EXPECT_TRUE (manager.canTranscode ("/music/set.wav", "/up/set.MP3"));
}

TEST (TranscodeManager, AJobNeedsAKnownSourceAndTargetAndAVideoWritesOggVorbisFirst)
{
    transcode::Manager manager;
    EXPECT_EQ (manager.createJob ("/music/a.txt", "/up/a.wav", {}), nullptr);
    EXPECT_EQ (manager.createJob ("/music/a.wav", "/up/a.txt", {}), nullptr);

    const auto audio = manager.createJob ("/music/a.flac", "/up/a.wav", {});
    ASSERT_NE (audio, nullptr);
    EXPECT_EQ (audio->getAudioPath(), "/up/a.wav");
    EXPECT_EQ (audio->getFinalPath(), "/up/a.wav");

    auto* webm = manager.getVideoTargetFormats()[0];
    EXPECT_EQ (webm->getDescription(), "Webm video format");
    auto* ogg = webm->getIntermediateAudioFormat (manager);
    ASSERT_NE (ogg, nullptr);
    EXPECT_TRUE (ogg->getFileExtensions().contains (".ogg"));
}
