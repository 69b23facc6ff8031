// The video recorder without a display: its frame pool and sizes, its frame slots and dropped
// frames (a fake encoder that can be held), the order of its reports, and real recordings: VP9
// frames encoded from pictures made here, muxed with Ogg Vorbis files that ffmpeg makes, and
// checked with ffprobe.

#include "VideoFixtures.h"

#include "video/Recorder.h"

#include "support/MessageLoop.h"

#include <OgrePixelFormat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

using video::Recorder;
using video::test::run;
using video::test::TempFolder;

juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray result;

    for (const auto& item : items)
        result.add (item);

    return result;
}

/** Logs every report in order, from whichever thread it comes. */
class ReportLog : public video::RecorderListener
{
public:
    void recordingStarted (const video::VideoRecordDetails& details) override { add ("started " + details.videoPath); }
    void recordingStopped() override { add ("stopped"); }
    void framesMissed (int count) override { add ("missed " + juce::String (count)); }
    void muxingStarted() override { add ("muxing"); }
    void muxingProgress (double fraction) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        progress.push_back (fraction);
        reports.addIfNotAlreadyThere ("progress");
    }
    void muxingFinished() override { add ("muxed"); }
    void recordingFilesReady (const juce::String& files) override { add ("files " + files); }

    void clear()
    {
        const std::lock_guard<std::mutex> guard (lock);
        reports.clear();
        progress.clear();
    }

    juce::StringArray get() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return reports;
    }

    std::vector<double> getProgress() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return progress;
    }

    bool waitFor (const juce::String& report, int timeoutMs = 60000) const
    {
        return zindo::test::waitUntil ([&] { return get().contains (report); }, timeoutMs);
    }

private:
    void add (const juce::String& report)
    {
        const std::lock_guard<std::mutex> guard (lock);
        reports.add (report);
    }

    mutable std::mutex lock;
    juce::StringArray reports;
    std::vector<double> progress;
};

/** An encoder that opens whatever it is given, counts frames and can be held inside
    `encodeFrame` until released. */
class HeldEncoder : public video::RecorderEncoder
{
public:
    bool open (const juce::String&, int, int) override { return opens; }
    bool finish() override { return false; }
    std::int64_t currentTime() override { return 0; }

    bool encodeFrame (const Ogre::PixelBox&, std::int64_t, int) override
    {
        std::unique_lock<std::mutex> guard (lock);
        ++entered;
        changed.notify_all();
        changed.wait (guard, [this] { return ! held; });
        return true;
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard (lock);
        held = false;
        changed.notify_all();
    }

    bool waitUntilEntered()
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, std::chrono::seconds (10), [this] { return entered > 0; });
    }

    bool opens = true;

private:
    std::mutex lock;
    std::condition_variable changed;
    bool held = true;
    int entered = 0;
};

TEST (RecorderPool, EachQualityRecordsItsSizeFromOnePoolOf100MB)
{
    struct Case
    {
        int quality;
        int width, height, frameBytes, blocks;
    };

    const Case cases[] = {
        { 0, 426, 240, 408960, 256 },
        { 1, 640, 360, 921600, 113 },
        { 4, 1920, 1080, 8294400, 12 },
    };

    for (const auto& c : cases)
    {
        auto encoder = std::make_unique<HeldEncoder>();
        encoder->mode = 0;
        Recorder recorder (c.quality, std::move (encoder));
        const auto size = Recorder::sizeOfQuality (c.quality);
        ASSERT_TRUE (recorder.start ("/rec/v.webm", "/rec/a.ogg", "info", size.x, size.y)) << c.quality;
        EXPECT_EQ (recorder.getWidth(), c.width);
        EXPECT_EQ (recorder.getHeight(), c.height);
        EXPECT_EQ (recorder.getFrameBytes(), c.frameBytes);
        EXPECT_EQ (recorder.getPoolBlockCount(), c.blocks) << c.quality;
        // The pool is a file of the recording's own private folder on the disk, gone with it.
        const auto pool = recorder.getPoolFileInUse();
        EXPECT_EQ (pool.getFileName(), "brelvox_recordercache.mem");
        EXPECT_TRUE (pool.existsAsFile());
        EXPECT_GE (pool.getSize(), Recorder::poolBytes);
        EXPECT_EQ (pool.getParentDirectory().getParentDirectory(), Recorder::poolParentFolder());
        EXPECT_EQ (std::filesystem::status (pool.getParentDirectory().getFullPathName().toStdString()).permissions(),
                   std::filesystem::perms::owner_all);
        recorder.stop();
        EXPECT_FALSE (recorder.hasPool());
        EXPECT_FALSE (pool.exists());
        EXPECT_FALSE (pool.getParentDirectory().exists());
    }

    // Two recordings at once (two instances, say) never share the pool's free list.
    {
        const auto idle = []
        {
            auto encoder = std::make_unique<HeldEncoder>();
            encoder->mode = 0;
            return encoder;
        };

        Recorder first (1, idle()), second (1, idle());
        ASSERT_TRUE (first.start ("/rec/v.webm", "/rec/a.ogg", "info", 640, 360));
        ASSERT_TRUE (second.start ("/rec/w.webm", "/rec/a.ogg", "info", 640, 360));
        EXPECT_NE (first.getPoolFileInUse(), second.getPoolFileInUse());
        EXPECT_EQ (second.getPoolBlockCount(), 113);
        second.stop();
        EXPECT_FALSE (second.hasPool());
        EXPECT_TRUE (first.hasPool());
        EXPECT_TRUE (first.getPoolFileInUse().existsAsFile());
    }

    // A recorder that goes while recording (the program quitting) takes its pool with it.
    {
        auto encoder = std::make_unique<HeldEncoder>();
        encoder->mode = 0;
        juce::File pool;
        {
            Recorder recorder (1, std::move (encoder));
            ASSERT_TRUE (recorder.start ("/rec/v.webm", "/rec/a.ogg", "info", 640, 360));
            pool = recorder.getPoolFileInUse();
            EXPECT_TRUE (pool.existsAsFile());
        }
        EXPECT_FALSE (pool.getParentDirectory().exists());
    }

    // A request is fitted into the quality's size, keeping its shape.
    EXPECT_EQ (Recorder::fitAspect (1, 1000, 1000), juce::Point<int> (360, 360));
    EXPECT_EQ (Recorder::fitAspect (1, 2000, 500), juce::Point<int> (640, 160));
    EXPECT_EQ (Recorder::fitAspect (3, 1280, 720), juce::Point<int> (1280, 720));
    EXPECT_EQ (Recorder::fitAspect (5, 640, 360), juce::Point<int>());
}

TEST (RecorderFrames, SlotsAre40msApartAndFullPoolsDropAndCountFrames)
{
    std::int64_t now = 1000;
    auto held = std::make_unique<HeldEncoder>();
    auto* encoder = held.get();
    ReportLog log;

    {
        Recorder recorder (1, std::move (held));
        // A failed assertion must not leave the recorder's thread held for ever.
        const std::unique_ptr<HeldEncoder, void (*) (HeldEncoder*)> releaseAtEnd (encoder, [] (HeldEncoder* e) { e->release(); });
        recorder.setClock ([&now] { return now; });
        recorder.addListener (&log);
        ASSERT_TRUE (recorder.start ("/rec/v.webm", "/rec/a.ogg", "info", 640, 360));

        const auto fill = [] (const Ogre::PixelBox& box)
        {
            std::memset (box.data, 0x40, box.getConsecutiveSize());
            return true;
        };

        EXPECT_TRUE (recorder.shouldCaptureFrame()) << "the first slot is always due";
        ASSERT_TRUE (recorder.captureFrameWith (fill));
        const auto accepted = recorder.getLastFrameTime();
        EXPECT_EQ (accepted, 1000);

        now += 39;
        EXPECT_FALSE (recorder.shouldCaptureFrame());
        EXPECT_FALSE (recorder.captureFrameWith (fill));
        now += 1;
        EXPECT_TRUE (recorder.shouldCaptureFrame());
        EXPECT_TRUE (recorder.shouldCaptureFrame());
        EXPECT_EQ (recorder.getLastFrameTime(), accepted) << "asking never moves the slot";

        // The encoder holds the first frame: every block ends up queued.
        ASSERT_TRUE (encoder->waitUntilEntered());

        for (int i = 1; i < recorder.getPoolBlockCount(); ++i, now += 40)
            ASSERT_TRUE (recorder.captureFrameWith (fill)) << i;

        EXPECT_EQ (recorder.getPoolFreeCount(), 0);

        for (int expected = 1; expected <= 3; ++expected, now += 40)
            EXPECT_FALSE (recorder.captureFrameWith (fill));

        EXPECT_EQ (log.get(), juce::StringArray ({ "started /rec/v.webm", "missed 1", "missed 2", "missed 3" }));
        EXPECT_EQ (recorder.getFramesAccepted(), 113);

        encoder->release();
        recorder.stop();
        EXPECT_FALSE (recorder.shouldCaptureFrame());
    }

    // The next recording counts from 0 again.
    ReportLog second;
    auto next = std::make_unique<HeldEncoder>();
    next->release();
    Recorder recorder (1, std::move (next));
    recorder.setClock ([&now] { return now; });
    recorder.addListener (&second);
    ASSERT_TRUE (recorder.start ("/rec/w.webm", "/rec/a.ogg", "info", 640, 360));
    EXPECT_EQ (recorder.getMissedFrames(), 0);

    // A render thread that comes back only after 200 ms lacks the four slots between: they are
    // counted and told; a frame in its slot adds nothing.
    const auto fill = [] (const Ogre::PixelBox& box)
    {
        std::memset (box.data, 0x40, box.getConsecutiveSize());
        return true;
    };
    ASSERT_TRUE (recorder.captureFrameWith (fill));
    now += 200;
    ASSERT_TRUE (recorder.captureFrameWith (fill));
    EXPECT_EQ (recorder.getMissedFrames(), 4);
    now += 40;
    ASSERT_TRUE (recorder.captureFrameWith (fill));
    EXPECT_EQ (recorder.getMissedFrames(), 4);
    EXPECT_EQ (second.get(), juce::StringArray ({ "started /rec/w.webm", "missed 4" }));

    // A render thread 60 ms a frame never leaves a whole slot between two of its frames, yet the
    // recording lacks a frame in every three slots: the ten frames that follow fill 10 of the 15
    // slots they reach.
    for (int i = 0; i < 10; ++i)
    {
        now += 60;
        ASSERT_TRUE (recorder.captureFrameWith (fill)) << i;
    }
    EXPECT_EQ (recorder.getMissedFrames(), 9);
    EXPECT_EQ (second.get().joinIntoString (", "), "started /rec/w.webm, missed 4, missed 5, missed 6, missed 7, missed 8, missed 9");
    recorder.stop();
}

// A render thread at least as quick as the slots gives a frame in every slot, whatever its own
// period: 25 frames in a second and none missed; one slower than the slots gives one frame a
// slot it reaches, and the rest are told missed.
TEST (RecorderFrames, EverySlotTheRenderThreadReachesGetsAFrame)
{
    struct Case
    {
        int renderPeriodMs, accepted, missed;
    };
    for (const auto& c : { Case { 10, 25, 0 }, Case { 30, 25, 0 }, Case { 35, 25, 0 }, Case { 40, 25, 0 }, Case { 50, 20, 4 } })
    {
        std::int64_t now = 5000;
        auto encoder = std::make_unique<HeldEncoder>();
        encoder->release();
        Recorder recorder (1, std::move (encoder));
        recorder.setClock ([&now] { return now; });
        ASSERT_TRUE (recorder.start ("/rec/v.webm", "/rec/a.ogg", "info", 640, 360));
        const auto fill = [] (const Ogre::PixelBox& box)
        {
            std::memset (box.data, 0x40, box.getConsecutiveSize());
            return true;
        };

        // One second of the recording's slots (5000 to 5999 ms), a frame rendered every period.
        for (; now < 6000; now += c.renderPeriodMs)
            if (recorder.shouldCaptureFrame())
                ASSERT_TRUE (recorder.captureFrameWith (fill)) << c.renderPeriodMs << " ms at " << now;

        EXPECT_EQ (recorder.getFramesAccepted(), c.accepted) << c.renderPeriodMs << " ms";
        EXPECT_EQ (recorder.getMissedFrames(), c.missed) << c.renderPeriodMs << " ms";
        recorder.stop();
    }
}

/** An encoder that encodes where it is called, keeping each frame's time and first byte; its
    clock is the test's. */
class ClockedEncoder : public video::RecorderEncoder
{
public:
    explicit ClockedEncoder (const std::int64_t& clock) : clock (clock) { mode = 0; }
    bool open (const juce::String&, int, int) override { return true; }
    bool finish() override { return false; }
    std::int64_t currentTime() override { return clock; }

    bool encodeFrame (const Ogre::PixelBox& box, std::int64_t timestamp, int) override
    {
        frames.push_back ({ timestamp, static_cast<const std::uint8_t*> (box.data)[0] });
        return true;
    }

    const std::int64_t& clock;
    std::vector<std::pair<std::int64_t, int>> frames;
};

// The render thread begins a frame when its frame ends and reads its pixels when the next one
// starts: the frame keeps the time it was drawn at, and the texture's pixels of that moment.
TEST (RecorderFrames, AFrameBegunIsReadLaterWithTheTimeItWasDrawnAtAndAStopGivesItsBlockBack)
{
    std::int64_t now = 1000;
    auto owned = std::make_unique<ClockedEncoder> (now);
    auto* encoder = owned.get();
    Recorder recorder (1, std::move (owned));
    recorder.setClock ([&now] { return now; });
    ASSERT_TRUE (recorder.start ("/rec/v.webm", "/rec/a.ogg", "info", 640, 360));
    const auto blocks = recorder.getPoolFreeCount();
    const auto fillWith = [] (std::uint8_t value)
    {
        return [value] (const Ogre::PixelBox& box)
        {
            std::memset (box.data, value, box.getConsecutiveSize());
            return true;
        };
    };

    EXPECT_FALSE (recorder.finishFrame (fillWith (1))) << "nothing begun";
    ASSERT_TRUE (recorder.beginFrame());
    EXPECT_TRUE (recorder.hasPendingFrame());
    EXPECT_FALSE (recorder.beginFrame()) << "one frame at a time";
    EXPECT_EQ (recorder.getPoolFreeCount(), blocks - 1);
    EXPECT_TRUE (encoder->frames.empty());

    now += 25;
    ASSERT_TRUE (recorder.finishFrame (fillWith (7)));
    EXPECT_FALSE (recorder.hasPendingFrame());
    ASSERT_EQ (encoder->frames.size(), 1u);
    EXPECT_EQ (encoder->frames[0], std::make_pair (std::int64_t { 1000 }, 7));
    EXPECT_EQ (recorder.getPoolFreeCount(), blocks);

    // A copy that fails gives the block back and queues nothing.
    now += 15;
    ASSERT_TRUE (recorder.beginFrame());
    EXPECT_FALSE (recorder.finishFrame ([] (const Ogre::PixelBox&) { return false; }));
    EXPECT_EQ (encoder->frames.size(), 1u);
    EXPECT_EQ (recorder.getPoolFreeCount(), blocks);

    // A frame begun when the recording stops goes back to the pool with it.
    now += 40;
    ASSERT_TRUE (recorder.beginFrame());
    EXPECT_EQ (recorder.getPoolFreeCount(), blocks - 1);
    recorder.stop();
    EXPECT_FALSE (recorder.hasPendingFrame());
    EXPECT_FALSE (recorder.finishFrame (fillWith (9)));
    EXPECT_EQ (encoder->frames.size(), 1u);
}

TEST (RecorderStates, AFailedStartStaysIdleAndStopIsOnce)
{
    TempFolder folder;
    ReportLog log;

    // A folder that cannot hold a file: under a plain file.
    const auto blocker = folder.file ("plain");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto videoPath = blocker.getChildFile ("v.webm").getFullPathName();

    {
        Recorder recorder (1);
        recorder.addListener (&log);
        EXPECT_FALSE (recorder.start (videoPath, folder.file ("a.ogg").getFullPathName(), "info", 640, 360));
        EXPECT_FALSE (recorder.isRecording());
        EXPECT_EQ (recorder.getVideoPath(), "");
        EXPECT_FALSE (recorder.hasPool());
        EXPECT_FALSE (recorder.shouldCaptureFrame());
        recorder.stop();
    }

    EXPECT_TRUE (log.get().isEmpty()) << log.get().joinIntoString (", ");

    // An idle recorder ignores stop; a running one finishes once, however often it is told.
    auto encoder = std::make_unique<HeldEncoder>();
    encoder->release();
    Recorder recorder (1, std::move (encoder));
    recorder.addListener (&log);
    recorder.stop();
    ASSERT_TRUE (recorder.start ("/rec/v.webm", "/rec/a.ogg", "info", 640, 360));
    recorder.stop();
    recorder.stop();
    ASSERT_TRUE (log.waitFor ("stopped"));
    // The recorder's thread ends the recording after telling it stopped (the encoder, the pool):
    // a busy machine takes its time over that.
    zindo::test::waitUntil ([&] { return ! recorder.isRecording(); }, 10000);

    EXPECT_FALSE (recorder.isRecording());
    recorder.stop();
    EXPECT_EQ (log.get(), juce::StringArray ({ "started /rec/v.webm", "stopped" })) << "a finish that wrote nothing muxes nothing";
    EXPECT_FALSE (recorder.start ("/rec/v.webm", "/rec/a.ogg", "info", 640, 360)) << "one recording per recorder";
}

/** A real recording of `frames` pictures at 25 a second beside an Ogg Vorbis file. */
class RecordingEndToEnd : public ::testing::Test
{
protected:
    juce::File makeAudio (double seconds)
    {
        const auto file = folder.file ("mix.ogg");
        EXPECT_TRUE (run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=" + juce::String (seconds), "-c:a",
                            "libvorbis", file.getFullPathName() }));
        return file;
    }

    void record (Recorder& recorder, const juce::File& audio, int frames)
    {
        recorder.addListener (&log);
        ASSERT_TRUE (recorder.start (video.getFullPathName(), audio.getFullPathName(), "artist;title", 640, 360));

        for (int i = 0; i < frames; ++i)
        {
            while (! recorder.shouldCaptureFrame())
                juce::Thread::sleep (1);

            // A bar that moves, so that the encoder has something to code.
            ASSERT_TRUE (recorder.captureFrameWith ([i] (const Ogre::PixelBox& box)
                                                    {
                                                        auto* pixels = static_cast<std::uint8_t*> (box.data);

                                                        for (size_t y = 0; y < box.getHeight(); ++y)
                                                            for (size_t x = 0; x < box.getWidth(); ++x)
                                                            {
                                                                auto* p = pixels + (y * box.getWidth() + x) * 4;
                                                                const bool bar = (int) ((x + (size_t) i * 8) % 640) < 80;
                                                                p[0] = bar ? 255 : 40;
                                                                p[1] = (std::uint8_t) y;
                                                                p[2] = 90;
                                                                p[3] = 255;
                                                            }

                                                        return true;
                                                    }));
        }

        recorder.stop();
        ASSERT_TRUE (log.waitFor ("muxed", 120000)) << log.get().joinIntoString (", ");
    }

    juce::String probe (const juce::String& entries)
    {
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (juce::StringArray { "ffprobe", "-v", "error", "-show_entries", entries, "-of", "csv=p=0",
                                                        video.getFullPathName() }));
        const auto output = process.readAllProcessOutput().trim();
        process.waitForProcessToFinish (30000);
        return output;
    }

    /** The reports without the missed frames, which a busy machine that held the loop past a
        slot adds. */
    juce::StringArray reportsButMissed() const
    {
        auto reports = log.get();
        for (int i = reports.size(); --i >= 0;)
            if (reports[i].startsWith ("missed "))
                reports.remove (i);
        return reports;
    }

    TempFolder folder;
    juce::File video = folder.file ("take Video.webm");
    ReportLog log;
};

TEST_F (RecordingEndToEnd, OneWebmHoldsTheVideoAndTheVorbisRecordingAndTheHostGetsItsFiles)
{
    for (const bool keepAudio : { false, true })
    {
        const auto audio = makeAudio (2.0);
        log.clear();
        {
            Recorder recorder (1);
            recorder.setKeepAudio (keepAudio);
            record (recorder, audio, 50);
        }

        const auto expectedFiles = "files artist;title;" + (keepAudio ? audio.getFullPathName() + ";" : juce::String())
                                   + video.getFullPathName();
        const auto reports = reportsButMissed();
        EXPECT_EQ (reports, strings ({ "started " + video.getFullPathName(), "stopped", "muxing", "progress", "muxed", expectedFiles }))
            << keepAudio;

        const auto progress = log.getProgress();
        ASSERT_GE (progress.size(), 2u);
        EXPECT_EQ (progress.front(), 0.0);
        EXPECT_EQ (progress.back(), 1.0);
        EXPECT_TRUE (std::is_sorted (progress.begin(), progress.end()));

        EXPECT_TRUE (video.existsAsFile());
        EXPECT_FALSE (video.getSiblingFile ("take Video_mux.webm").exists());
        EXPECT_EQ (audio.existsAsFile(), keepAudio);
        EXPECT_EQ (probe ("stream=codec_name,width,height"), "vp9,640,360\nvorbis") << keepAudio;
        EXPECT_NEAR (probe ("format=duration").getDoubleValue(), 2.0, 0.3);
        video.deleteFile();
    }
}

// The mix goes on after the last video frame (the encoder's last frame comes before the mix's
// last block): the mux keeps the audio to its end.
TEST_F (RecordingEndToEnd, TheAudioIsKeptToItsEndPastTheLastVideoFrame)
{
    const auto audio = makeAudio (3.0);
    {
        Recorder recorder (0);
        record (recorder, audio, 25);
    }

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { "ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "packet=pts_time",
                                                    "-of", "csv=p=0", video.getFullPathName() }));
    auto times = juce::StringArray::fromLines (process.readAllProcessOutput());
    times.removeEmptyStrings();
    process.waitForProcessToFinish (30000);
    ASSERT_FALSE (times.isEmpty());
    EXPECT_NEAR (times[times.size() - 1].upToFirstOccurrenceOf (",", false, false).getDoubleValue(), 3.0, 0.1);
    EXPECT_NEAR (probe ("format=duration").getDoubleValue(), 3.0, 0.2);
}

TEST_F (RecordingEndToEnd, AnAudioFileShorterThanASecondCapsTheProgressAtOne)
{
    const auto audio = makeAudio (0.5);
    {
        Recorder recorder (0);
        record (recorder, audio, 10);
    }

    const auto progress = log.getProgress();
    ASSERT_GE (progress.size(), 2u);
    EXPECT_EQ (progress.front(), 0.0);
    EXPECT_EQ (progress.back(), 1.0);

    for (const auto p : progress)
        EXPECT_LE (p, 1.0);

    EXPECT_TRUE (log.get().contains ("files artist;title;" + video.getFullPathName()));
}

TEST_F (RecordingEndToEnd, AFailedMuxKeepsBothFilesAndReadiesNothing)
{
    // Not a media file: the audio input cannot be opened.
    const auto audio = folder.file ("mix.ogg");
    ASSERT_TRUE (audio.replaceWithText ("not a recording"));
    {
        Recorder recorder (0);
        record (recorder, audio, 10);
    }

    EXPECT_EQ (reportsButMissed(), strings ({ "started " + video.getFullPathName(), "stopped", "muxing", "muxed" }));
    EXPECT_TRUE (audio.existsAsFile());
    EXPECT_EQ (audio.loadFileAsString(), "not a recording");
    EXPECT_TRUE (video.existsAsFile());
    EXPECT_EQ (probe ("stream=codec_name,width,height"), "vp9,426,240") << "the video file stays whole";
    EXPECT_FALSE (video.getSiblingFile ("take Video_mux.webm").exists());
}

} // namespace
