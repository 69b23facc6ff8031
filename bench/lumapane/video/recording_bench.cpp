// The video recording's costs against Debian's ffmpeg:
// - encoding 250 BGRA frames per quality through the recorder's encoder, at most 1.2 x
//   `ffmpeg -f rawvideo -pix_fmt bgra -s WxH -r 25 -i - -c:v libvpx-vp9 -quality realtime -speed 8
//   -row-mt 1 out.webm` on the same frames (fed through a pipe: 250 frames of 1080p are 2 GB);
// - the mux of a 10 s recording, at most 1.5 x `ffmpeg -i v.webm -i a.ogg -map 0 -map 1 -c copy
//   out.webm` plus 1.1 s for the muxer's sleeps;
// - a recording end to end: 10 s of frames at 25 a second beside a 10 s Ogg Vorbis file, checked
//   with ffprobe (one file, 640 x 360 VP9 and Vorbis, 10 +- 0.3 s, at least 240 frames), with
//   keep-audio off and on;
// - a full disk during the mux (the files on a small tmpfs, when the bench may mount one): both
//   inputs stay and no files are readied.
// Draws nothing: the frames are made in memory.
#include "BenchSmoke.h"

#include "video/Recorder.h"

#include <OgrePixelFormat.h>

#include <benchmark/benchmark.h>

#include <sys/mount.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

using video::Recorder;

bool run (const juce::StringArray& arguments, juce::String* output = nullptr)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    const auto text = process.readAllProcessOutput();

    if (output != nullptr)
        *output = text;

    return process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

juce::String probe (const juce::File& file, const juce::String& entries, bool count = false)
{
    juce::StringArray args { "ffprobe", "-v", "error" };

    if (count)
        args.addArray ({ "-count_frames", "-select_streams", "v:0" });

    args.addArray ({ "-show_entries", entries, "-of", "csv=p=0", file.getFullPathName() });
    juce::String output;
    run (args, &output);
    return output.trim();
}

/** A scratch folder removed with what it holds. */
struct Scratch
{
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("zindo-recording-bench");
};

/** Ten pictures with a moving bar and a gradient, cycled: enough change for the encoder. */
struct Pictures
{
    Pictures (int w, int h) : width (w), height (h)
    {
        for (int f = 0; f < 10; ++f)
        {
            frames.emplace_back ((size_t) w * (size_t) h * 4);
            auto* p = frames.back().data();

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x, p += 4)
                {
                    const bool bar = ((x + f * w / 10) % w) < w / 8;
                    p[0] = bar ? 250 : (std::uint8_t) (x * 255 / w);
                    p[1] = (std::uint8_t) (y * 255 / h);
                    p[2] = (std::uint8_t) ((x ^ y) & 0xff);
                    p[3] = 255;
                }
        }
    }

    const std::vector<std::uint8_t>& operator[] (int index) const { return frames[(size_t) index % frames.size()]; }

    int width, height;
    std::vector<std::vector<std::uint8_t>> frames;
};

double secondsSince (double startMs) { return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0; }

void BM_EncodeQuality (benchmark::State& state)
{
    const auto quality = (int) state.range (0);
    const auto size = Recorder::sizeOfQuality (quality);
    const int frameCount = bench_support::isSmokeRun() ? 5 : 250;
    const Pictures pictures (size.x, size.y);
    Scratch scratch;
    double ours = 0, peer = 0;

    for (auto _ : state)
    {
        const auto target = scratch.folder.getChildFile ("ours.webm");
        video::RecorderEncoderBxVideo encoder;
        auto start = juce::Time::getMillisecondCounterHiRes();

        if (! encoder.open (target.getFullPathName(), size.x, size.y))
        {
            state.SkipWithError ("the encoder did not open");
            return;
        }

        for (int i = 0; i < frameCount; ++i)
        {
            const Ogre::PixelBox box ((Ogre::uint32) size.x, (Ogre::uint32) size.y, 1, Ogre::PF_A8R8G8B8,
                                      const_cast<std::uint8_t*> (pictures[i].data()));
            encoder.encodeFrame (box, (std::int64_t) i * 40, i + 1);
        }

        encoder.finish();
        ours = secondsSince (start);

        // The peer gets the same frames through a pipe; the pipe's copies are its only extra.
        const auto peerTarget = scratch.folder.getChildFile ("peer.webm");
        const auto command = juce::String ("ffmpeg -v error -y -f rawvideo -pix_fmt bgra -s ") + juce::String (size.x) + "x"
                             + juce::String (size.y) + " -r 25 -i - -c:v libvpx-vp9 -quality realtime -speed 8 -row-mt 1 '"
                             + peerTarget.getFullPathName() + "'";
        start = juce::Time::getMillisecondCounterHiRes();
        auto* pipe = ::popen (command.toRawUTF8(), "w");

        if (pipe == nullptr)
        {
            state.SkipWithError ("ffmpeg did not start");
            return;
        }

        for (int i = 0; i < frameCount; ++i)
            std::fwrite (pictures[i].data(), 1, pictures[i].size(), pipe);

        ::pclose (pipe);
        peer = secondsSince (start);
        state.SetIterationTime (ours);
    }

    state.counters["ours_s"] = ours;
    state.counters["ffmpeg_s"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["target_ratio"] = 1.2;
}
BENCHMARK (BM_EncodeQuality)->DenseRange (0, 4)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

/** Reports of a recording, kept for the checks. */
class Reports : public video::RecorderListener
{
public:
    void muxingFinished() override { finished = true; }
    void recordingFilesReady (const juce::String& text) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        files = text;
    }
    void framesMissed (int count) override { missed = count; }

    juce::String getFiles()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return files;
    }

    std::atomic<bool> finished { false };
    std::atomic<int> missed { 0 };

private:
    std::mutex lock;
    juce::String files;
};

bool makeAudio (const juce::File& file, double seconds)
{
    return run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=" + juce::String (seconds), "-c:a", "libvorbis",
                  file.getFullPathName() });
}

/** Records `seconds` of frames at the recorder's own pace; true when it muxed. */
bool record (const juce::File& video, const juce::File& audio, bool keepAudio, double seconds, Reports& reports, int quality = 1)
{
    const auto size = Recorder::sizeOfQuality (quality);
    const Pictures pictures (size.x, size.y);
    Recorder recorder (quality);
    recorder.setKeepAudio (keepAudio);
    recorder.addListener (&reports);

    if (! recorder.start (video.getFullPathName(), audio.getFullPathName(), "info", size.x, size.y))
        return false;

    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int i = 0; secondsSince (start) < seconds; ++i)
    {
        while (! recorder.shouldCaptureFrame())
            juce::Thread::sleep (1);

        recorder.captureFrameWith ([&pictures, i] (const Ogre::PixelBox& box)
                                   {
                                       std::memcpy (box.data, pictures[i].data(), pictures[i].size());
                                       return true;
                                   });
    }

    recorder.stop();

    while (! reports.finished)
        juce::Thread::sleep (5);

    return true;
}

void BM_RecordingEndToEnd (benchmark::State& state)
{
    const bool keepAudio = state.range (0) != 0;
    const double seconds = bench_support::isSmokeRun() ? 1.0 : 10.0;
    Scratch scratch;

    for (auto _ : state)
    {
        const auto audio = scratch.folder.getChildFile ("mix.ogg");
        const auto video = scratch.folder.getChildFile ("mix Video.webm");

        if (! makeAudio (audio, seconds))
        {
            state.SkipWithError ("ffmpeg made no audio");
            return;
        }

        Reports reports;
        record (video, audio, keepAudio, seconds, reports);

        const auto streams = probe (video, "stream=codec_name,width,height");
        const auto duration = probe (video, "format=duration").getDoubleValue();
        const auto frames = probe (video, "stream=nb_read_frames", true).getIntValue();
        const auto expectedText = "info;" + (keepAudio ? audio.getFullPathName() + ";" : juce::String()) + video.getFullPathName();
        const auto files = scratch.folder.findChildFiles (juce::File::findFiles, false).size();

        state.counters["vp9_640x360_and_vorbis"] = streams == "vp9,640,360\nvorbis" ? 1 : 0;
        state.counters["duration_s"] = duration;
        state.counters["video_frames"] = frames;
        state.counters["frames_missed"] = reports.missed.load();
        state.counters["mux_file_gone"] = video.getSiblingFile ("mix Video_mux.webm").exists() ? 0 : 1;
        state.counters["audio_kept"] = audio.existsAsFile() ? 1 : 0;
        state.counters["files_left"] = files;
        state.counters["files_text_ok"] = reports.getFiles() == expectedText ? 1 : 0;
        video.deleteFile();
        audio.deleteFile();
    }
}
BENCHMARK (BM_RecordingEndToEnd)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond);

void BM_Mux (benchmark::State& state)
{
    const double seconds = bench_support::isSmokeRun() ? 1.0 : 10.0;
    Scratch scratch;
    const auto audio = scratch.folder.getChildFile ("a.ogg");
    const auto video = scratch.folder.getChildFile ("v.webm");
    const auto audioCopy = scratch.folder.getChildFile ("b.ogg");
    const auto videoCopy = scratch.folder.getChildFile ("w.webm");

    if (! makeAudio (audio, seconds)
        || ! run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=640x360:r=25:d=" + juce::String (seconds), "-c:v",
                    "libvpx-vp9", "-quality", "realtime", "-speed", "8", video.getFullPathName() }))
    {
        state.SkipWithError ("ffmpeg made no inputs");
        return;
    }

    double ours = 0, peer = 0;

    for (auto _ : state)
    {
        audio.copyFileTo (audioCopy);
        video.copyFileTo (videoCopy);
        Recorder recorder (1);
        recorder.setKeepAudio (true);
        video::RecordMuxerBxVideo muxer (recorder);
        auto start = juce::Time::getMillisecondCounterHiRes();
        muxer.mux (audioCopy.getFullPathName(), videoCopy.getFullPathName());
        ours = secondsSince (start);

        if (! muxer.ok)
        {
            state.SkipWithError ("the mux failed");
            return;
        }

        start = juce::Time::getMillisecondCounterHiRes();
        run ({ "ffmpeg", "-v", "error", "-y", "-i", video.getFullPathName(), "-i", audio.getFullPathName(), "-map", "0", "-map", "1",
               "-c", "copy", scratch.folder.getChildFile ("peer.webm").getFullPathName() });
        peer = secondsSince (start);
        state.SetIterationTime (ours);
    }

    state.counters["ours_s"] = ours;
    state.counters["ffmpeg_s"] = peer;
    state.counters["limit_s"] = 1.5 * peer + 1.1;
    state.counters["met"] = ours <= 1.5 * peer + 1.1 ? 1 : 0;
}
BENCHMARK (BM_Mux)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

void BM_MuxOnAFullDisk (benchmark::State& state)
{
    Scratch scratch;
    const auto disk = scratch.folder.getChildFile ("disk");
    disk.createDirectory();
    const auto audio = scratch.folder.getChildFile ("a.ogg");
    const auto video = scratch.folder.getChildFile ("v.webm");

    if (! makeAudio (audio, 3.0)
        || ! run ({ "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=640x360:r=25:d=3", "-c:v", "libvpx-vp9", "-quality",
                    "realtime", "-speed", "8", video.getFullPathName() }))
    {
        state.SkipWithError ("ffmpeg made no inputs");
        return;
    }

    // Room for the inputs and a little more: the muxed copy cannot fit.
    const auto room = (audio.getSize() + video.getSize() + 65536) / 4096 * 4096 + 4096;

    if (::mount ("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, ("size=" + juce::String (room)).toRawUTF8()) != 0)
    {
        state.SkipWithError ("no tmpfs can be mounted here (needs root)");
        return;
    }

    for (auto _ : state)
    {
        const auto audioOnDisk = disk.getChildFile ("a.ogg");
        const auto videoOnDisk = disk.getChildFile ("v.webm");
        audio.copyFileTo (audioOnDisk);
        video.copyFileTo (videoOnDisk);

        Recorder recorder (1);
        video::RecordMuxerBxVideo muxer (recorder);
        muxer.mux (audioOnDisk.getFullPathName(), videoOnDisk.getFullPathName());

        state.counters["mux_ok"] = muxer.ok ? 1 : 0;
        state.counters["audio_whole"] = audioOnDisk.getSize() == audio.getSize() ? 1 : 0;
        state.counters["video_whole"] = videoOnDisk.getSize() == video.getSize() ? 1 : 0;
        state.counters["partial_gone"] = disk.getChildFile ("v_mux.webm").exists() ? 0 : 1;
    }

    ::umount (disk.getFullPathName().toRawUTF8());
}
BENCHMARK (BM_MuxOnAFullDisk)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace
