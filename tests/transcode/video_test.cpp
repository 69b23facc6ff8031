// The upload video: its frames and their times as ffprobe reads them, the slides' layout on a
// decoded frame, and failures that leave nothing behind.

#include "transcode/Manager.h"
#include "transcode/VideoMuxerBxVideo.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cmath>
#include <vector>

namespace
{
juce::String runProgram (const juce::StringArray& arguments, int* exitCode = nullptr)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut))
        return {};

    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);

    if (exitCode != nullptr)
        *exitCode = (int) process.getExitCode();

    return output;
}

bool haveProgram (const juce::String& name)
{
    int code = -1;
    runProgram ({ "sh", "-c", "command -v " + name }, &code);
    return code == 0;
}

class UploadVideo : public ::testing::Test
{
protected:
    UploadVideo() : folder (juce::File::createTempFile ("zindo-video"))
    {
        folder.createDirectory();
        runtime = folder.getChildFile ("runtime");
        runtime.createDirectory();
        previousRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    }

    ~UploadVideo() override
    {
        ::setenv ("XDG_RUNTIME_DIR", previousRuntime.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    void SetUp() override
    {
        if (! haveProgram ("ffprobe") || ! haveProgram ("ffmpeg"))
            GTEST_SKIP() << "the ffmpeg programs are not installed";
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** A stereo 44.1 kHz WAV of a quiet sine, or of noise (which Vorbis cannot make small),
        seconds long. */
    juce::File wav (const juce::String& name, double seconds, bool noise = false) const
    {
        const auto target = file (name);
        target.deleteFile();
        const auto samples = (int) std::lround (seconds * 44100.0);
        juce::AudioBuffer<float> buffer (2, samples);

        juce::Random random (7);

        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample (0, i, noise ? random.nextFloat() - 0.5f : (float) (0.2 * std::sin (0.05 * i)));
            buffer.setSample (1, i, noise ? random.nextFloat() - 0.5f : buffer.getSample (0, i));
        }

        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (target), 44100.0, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
        return target;
    }

    /** The video frames' times in ms, in the order ffprobe reads them. */
    static std::vector<int> videoFrameTimes (const juce::File& video)
    {
        const auto text = runProgram ({ "ffprobe", "-v", "error", "-select_streams", "v", "-show_frames", "-show_entries",
                                        "frame=best_effort_timestamp_time", "-of", "csv=p=0", video.getFullPathName() });
        std::vector<int> times;

        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.trim().isNotEmpty())
                times.push_back ((int) std::lround (line.trim().getDoubleValue() * 1000.0));

        return times;
    }

    static juce::StringArray codecs (const juce::File& video)
    {
        const auto text = runProgram ({ "ffprobe", "-v", "error", "-show_entries", "stream=codec_name,codec_type",
                                        "-of", "csv=p=0", video.getFullPathName() });
        juce::StringArray lines = juce::StringArray::fromLines (text.trim());
        lines.removeEmptyStrings();
        return lines;
    }

    /** Frame n of the video's picture stream, scaled to 1920 × 1080, as RGB bytes. */
    std::vector<std::uint8_t> decodedFrame (const juce::File& video, int n) const
    {
        const auto raw = file ("frame.rgb");
        runProgram ({ "ffmpeg", "-v", "error", "-y", "-i", video.getFullPathName(), "-map", "0:v", "-vf",
                      "select=eq(n\\," + juce::String (n) + "),scale=1920:1080", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                      "rgb24", raw.getFullPathName() });
        juce::MemoryBlock bytes;
        raw.loadFileAsData (bytes);
        const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
        return { data, data + bytes.getSize() };
    }

    juce::File folder, runtime;
    juce::String previousRuntime;
};

/** The bounds of the pixels that pass the test. */
template <class Test>
juce::Rectangle<int> boundsOf (const std::vector<std::uint8_t>& rgb, Test&& test)
{
    int left = 1920, top = 1080, right = -1, bottom = -1;

    if (rgb.size() < (size_t) 1920 * 1080 * 3)
        return {};

    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
        {
            const auto* p = &rgb[((size_t) y * 1920 + (size_t) x) * 3];

            if (test (p[0], p[1], p[2]))
                left = std::min (left, x), right = std::max (right, x), top = std::min (top, y), bottom = std::max (bottom, y);
        }

    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}
} // namespace

TEST_F (UploadVideo, AMixWithoutSlidesIsBlackThenTheEndCardAfterItsSoundAndTheAudioIsVorbis)
{
    transcode::Manager manager;
    const auto target = file ("mix.webm");
    auto job = manager.createJob (wav ("mix.wav", 60.0).getFullPathName(), target.getFullPathName(), {});
    ASSERT_NE (job, nullptr);
    ASSERT_TRUE (job->run (nullptr, nullptr));

    EXPECT_EQ (videoFrameTimes (target), (std::vector<int> { 0, 40, 60080, 65080 }));
    const auto streams = codecs (target);
    ASSERT_EQ (streams.size(), 2) << streams.joinIntoString (" ");
    EXPECT_TRUE (streams.contains ("vp9,video") || streams.contains ("vp8,video")) << streams.joinIntoString (" ");
    EXPECT_TRUE (streams.contains ("vorbis,audio")) << streams.joinIntoString (" ");
    EXPECT_EQ (runProgram ({ "ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", "stream=width,height", "-of",
                             "csv=p=0", target.getFullPathName() }).trim(),
               "1920,1080");

    // The sound keeps its own times: its last packet begins just before 60 s.
    const auto audioTimes = juce::StringArray::fromLines (runProgram ({ "ffprobe", "-v", "error", "-select_streams", "a",
                                                                        "-show_entries", "packet=pts_time", "-of", "csv=p=0",
                                                                        target.getFullPathName() }).trim());
    ASSERT_GT (audioTimes.size(), 100);
    EXPECT_NEAR (audioTimes[0].getDoubleValue(), 0.0, 0.001);
    EXPECT_NEAR (audioTimes[audioTimes.size() - 1].getDoubleValue(), 60.0, 0.1);

    // Nothing of the way there is left: the private sound, the picture-only file.
    EXPECT_FALSE (juce::File (job->getAudioPath()).exists());
    EXPECT_FALSE (file ("mix_mux.webm").exists());
    EXPECT_TRUE (runtime.getChildFile ("zindo").findChildFiles (juce::File::findFiles, false).isEmpty());

    // The end card is the last picture shown.
    const auto last = decodedFrame (target, 3);
    const auto bright = boundsOf (last, [] (int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    EXPECT_FALSE (bright.isEmpty()) << "the end card's white name";
}

TEST_F (UploadVideo, SlidesShowTheirArtworkOnTheLeftAndTheirTextCentredOnTheRight)
{
    juce::Image red (juce::Image::RGB, 400, 400, true);
    red.clear (red.getBounds(), juce::Colours::red);

    juce::Array<transcode::Slide> slides;
    slides.add ({ "Kilo", "Deep Water", 0, red });
    slides.add ({ "", "Alone", 30000, {} });

    transcode::Manager manager;
    const auto target = file ("set.webm");
    auto job = manager.createJob (wav ("set.wav", 60.0).getFullPathName(), target.getFullPathName(), slides);
    ASSERT_NE (job, nullptr);
    ASSERT_TRUE (job->run (nullptr, nullptr));
    EXPECT_EQ (videoFrameTimes (target), (std::vector<int> { 0, 40, 30040, 60040, 60080, 65080 }));

    // The first slide: artwork fitted in (m, 0, x0 - 2m, h) = (77, 0, 486, 1080), kept square
    // and centred; the two lines centred right of x0 = 640.
    const auto first = decodedFrame (target, 2);
    const auto artwork = boundsOf (first, [] (int r, int g, int b) { return r > 150 && g < 90 && b < 90; });
    const auto area = transcode::WebmFormat::getArtworkArea (1920, 1080);
    EXPECT_EQ (area, juce::Rectangle<int> (77, 0, 486, 1080));
    EXPECT_NEAR (artwork.getX(), 77, 3);
    EXPECT_NEAR (artwork.getRight(), 77 + 486, 3);
    EXPECT_NEAR (artwork.getCentreY(), 540, 3);
    EXPECT_NEAR (artwork.getHeight(), 486, 4);

    const auto text = boundsOf (first, [] (int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    EXPECT_GE (text.getX(), 640);
    EXPECT_NEAR (text.getCentreX(), 640 + (1920 - 640) / 2, 12);
    EXPECT_NEAR (text.getCentreY(), 540, 12);
    EXPECT_GT (text.getHeight(), 2 * 135 * 2 / 3) << "two lines of a font 135 high";

    // Without an artist only the title shows, on one line, with no empty line above it.
    const auto second = decodedFrame (target, 3);
    EXPECT_TRUE (boundsOf (second, [] (int r, int g, int b) { return r > 150 && g < 90 && b < 90; }).isEmpty());
    const auto title = boundsOf (second, [] (int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    EXPECT_LT (title.getHeight(), 135);
    EXPECT_NEAR (title.getCentreY(), 540, 12);
    EXPECT_NEAR (title.getCentreX(), 1280, 12);

    EXPECT_EQ (transcode::WebmFormat::getSlideText ({ "", "Alone", 0, {} }), "Alone");
    EXPECT_EQ (transcode::WebmFormat::getSlideText ({ "Kilo", "Deep", 0, {} }), "Kilo\nDeep");
    EXPECT_EQ (transcode::WebmFormat::getSlideText ({ "Kilo", "", 0, {} }), "Kilo");
}

// A track list longer than the recording: the slide that starts after the sound's end is left
// out, and the video is made with the others.
TEST_F (UploadVideo, ASlideThatStartsAfterTheSoundEndsIsLeftOutAndTheVideoIsMade)
{
    juce::Array<transcode::Slide> slides;
    slides.add ({ "Kilo", "Deep Water", 0, {} });
    slides.add ({ "", "Alone", 30000, {} });
    slides.add ({ "", "Never played", 70000, {} });

    transcode::Manager manager;
    const auto target = file ("long-list.webm");
    auto job = manager.createJob (wav ("short.wav", 60.0).getFullPathName(), target.getFullPathName(), slides);
    ASSERT_NE (job, nullptr);
    ASSERT_TRUE (job->run (nullptr, nullptr));
    EXPECT_EQ (videoFrameTimes (target), (std::vector<int> { 0, 40, 30040, 60040, 60080, 65080 }));
}

TEST_F (UploadVideo, AVideoThatCannotBeMadeAnswersFalseAndLeavesNoFile)
{
    const auto source = wav ("short.wav", 3.0);
    transcode::Manager manager;

    struct Case
    {
        const char* title;
        juce::String target;
        juce::String planted; // a name made a link to a full disk first
    };

    const Case cases[] = {
        { "no such folder", file ("gone/out.webm").getFullPathName(), {} },
        { "the video's writes fail", file ("full.webm").getFullPathName(), file ("full.webm").getFullPathName() },
        { "the combined file's writes fail", file ("mux.webm").getFullPathName(), file ("mux_mux.webm").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);

        if (c.planted.isNotEmpty())
        {
            ASSERT_EQ (::symlink ("/dev/full", c.planted.toRawUTF8()), 0);
        }

        auto job = manager.createJob (source.getFullPathName(), c.target, {});
        ASSERT_NE (job, nullptr);
        EXPECT_FALSE (job->run (nullptr, nullptr));

        const juce::File target (c.target);
        EXPECT_FALSE (target.exists() || target.isSymbolicLink());
        EXPECT_FALSE (transcode::VideoMuxerBxVideo ({}, c.target).getCombinedFile().existsAsFile());
        EXPECT_FALSE (juce::File (c.planted).isSymbolicLink()) << "the partial combined file is deleted";
        EXPECT_TRUE (runtime.getChildFile ("zindo").findChildFiles (juce::File::findFiles, false).isEmpty());
    }

    // An encoder that refuses its options.
    auto* webm = dynamic_cast<transcode::WebmFormat*> (manager.getVideoTargetFormats()[0]);
    ASSERT_NE (webm, nullptr);
    webm->setCodecOptions ([] { juce::StringPairArray o; o.set ("deadline", "never"); return o; }());
    auto refused = manager.createJob (source.getFullPathName(), file ("refused.webm").getFullPathName(), {});
    ASSERT_NE (refused, nullptr);
    EXPECT_FALSE (refused->run (nullptr, nullptr));
    EXPECT_FALSE (file ("refused.webm").exists());
    webm->setCodecOptions ({});
}

TEST_F (UploadVideo, AFullDiskLeavesNothingOnIt)
{
    // A small file system of its own, where the administrator may mount one.
    const auto disk = file ("disk");
    disk.createDirectory();

    if (::mount ("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";

    struct Unmount
    {
        juce::File at;
        ~Unmount() { ::umount (at.getFullPathName().toRawUTF8()); }
    } unmount { disk };

    const auto source = wav ("long.wav", 20.0, true);
    transcode::Manager manager;

    for (const char* name : { "set.webm", "set.wav" })
    {
        SCOPED_TRACE (name);
        auto job = manager.createJob (source.getFullPathName(), disk.getChildFile (name).getFullPathName(), {});
        ASSERT_NE (job, nullptr);
        EXPECT_FALSE (job->run (nullptr, nullptr));
        EXPECT_TRUE (disk.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
        EXPECT_TRUE (runtime.getChildFile ("zindo").findChildFiles (juce::File::findFiles, false).isEmpty());
    }
}
