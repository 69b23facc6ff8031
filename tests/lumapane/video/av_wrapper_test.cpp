#include "video/AvWrapper.h"

#include <juce_audio_formats/juce_audio_formats.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{

using namespace std::chrono_literals;

TEST (AvWrapper, OneInstanceThatStaysGoneAfterItsShutdownDeletionUntilThePluginStartsAgain)
{
    auto* first = video::AvWrapper::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (video::AvWrapper::getInstance(), first);

    delete first; // as JUCE's shutdown deletes it
    EXPECT_EQ (video::AvWrapper::getInstance(), nullptr);
    EXPECT_EQ (video::AvWrapper::getInstance(), nullptr);

    // What the plug-in's entry does when the library was still mapped from the last round.
    video::AvWrapper::allowNewInstance();
    auto* second = video::AvWrapper::getInstance();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (video::AvWrapper::getInstance(), second);

    // The plug-in's shutdown in a host whose JUCE keeps running: the instance goes then (JUCE's
    // own shutdown would delete it after the library went), and twice is harmless.
    video::AvWrapper::deleteInstance();
    EXPECT_EQ (video::AvWrapper::getInstance(), nullptr);
    video::AvWrapper::deleteInstance();
    video::AvWrapper::allowNewInstance();
    EXPECT_NE (video::AvWrapper::getInstance(), nullptr);
}

/** A short WAV file that FFmpeg opens, probes and reads. */
juce::File writeWave (const juce::File& file)
{
    juce::AudioBuffer<float> buffer (1, 44100);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        new juce::FileOutputStream (file), 44100.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

struct LockCase
{
    const char* name;
    bool takesHostLock;
};

class AvWrapperLocks : public testing::TestWithParam<LockCase>
{
protected:
    void SetUp() override
    {
        wrapper = video::AvWrapper::getInstance();
        ASSERT_NE (wrapper, nullptr);
        wrapper->setHostLock (&hostLock);

        wave = writeWave (juce::File::createTempFile (".wav"));
        ASSERT_EQ (::avformat_open_input (&input, wave.getFullPathName().toRawUTF8(), nullptr, nullptr), 0);
        ASSERT_GE (::avformat_find_stream_info (input, nullptr), 0);

        const auto* codec = ::avcodec_find_decoder (input->streams[0]->codecpar->codec_id);
        decoder = ::avcodec_alloc_context3 (codec);
        ::avcodec_parameters_to_context (decoder, input->streams[0]->codecpar);
        ASSERT_EQ (::avcodec_open2 (decoder, codec, nullptr), 0);
        packet = ::av_packet_alloc();
    }

    void TearDown() override
    {
        wrapper->setHostLock (nullptr);
        ::av_packet_free (&packet);
        ::avcodec_free_context (&decoder);
        ::avformat_close_input (&input);
        wave.deleteFile();
    }

    std::function<void()> callFor (const juce::String& name)
    {
        if (name == "avformat_open_input")
            return [this]
            {
                AVFormatContext* other = nullptr;
                EXPECT_EQ (wrapper->avformat_open_input (&other, wave.getFullPathName().toRawUTF8(), nullptr, nullptr), 0);
                ::avformat_close_input (&other);
            };
        if (name == "avformat_find_stream_info")
            return [this]
            {
                // Probing a context twice is not something FFmpeg allows: a fresh one each time.
                AVFormatContext* other = nullptr;
                ASSERT_EQ (::avformat_open_input (&other, wave.getFullPathName().toRawUTF8(), nullptr, nullptr), 0);
                EXPECT_GE (wrapper->avformat_find_stream_info (other, nullptr), 0);
                ::avformat_close_input (&other);
            };
        if (name == "avformat_close_input")
            return [this] { AVFormatContext* none = nullptr; wrapper->avformat_close_input (&none); };
        if (name == "avcodec_close")
            return [this] { EXPECT_EQ (wrapper->avcodec_close (decoder), 0); };
        if (name == "av_read_frame")
            return [this] { EXPECT_EQ (wrapper->av_read_frame (input, packet), 0); wrapper->av_packet_unref (packet); };
        if (name == "av_seek_frame")
            return [this] { EXPECT_GE (wrapper->av_seek_frame (input, 0, 0, AVSEEK_FLAG_BACKWARD), 0); };
        if (name == "avcodec_send_packet")
            return [this] { wrapper->avcodec_send_packet (decoder, nullptr); };
        if (name == "avcodec_flush_buffers")
            return [this] { wrapper->avcodec_flush_buffers (decoder); };
        if (name == "avcodec_find_decoder")
            return [this] { EXPECT_NE (wrapper->avcodec_find_decoder (AV_CODEC_ID_PCM_S16LE), nullptr); };
        ADD_FAILURE() << name;
        return [] {};
    }

    /** Runs the call on a thread of its own while this thread holds `held`; answers whether the
        call finished while the lock was held. */
    bool finishesWhileHeld (juce::CriticalSection& held, const std::function<void()>& call,
                            const std::function<void()>& whileBlocked = {})
    {
        std::atomic<bool> done { false };
        held.enter();
        std::thread caller ([&] { call(); done = true; });

        for (int i = 0; i < 100 && ! done; ++i)
            std::this_thread::sleep_for (2ms);

        const bool finished = done;

        if (! finished && whileBlocked)
            whileBlocked();

        held.exit();
        caller.join();
        EXPECT_TRUE (done);
        return finished;
    }

    video::AvWrapper* wrapper = nullptr;
    juce::CriticalSection hostLock;
    juce::File wave;
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
};

// Each call waits for the locks its kind needs, and only for those; an opening call takes the
// host's lock before the wrapper's: blocked on the wrapper lock, it already holds the host lock,
// and blocked on the host lock, it does not yet hold the wrapper lock.
TEST_P (AvWrapperLocks, EachCallTakesItsLocksHostFirst)
{
    const auto& param = GetParam();
    const auto call = callFor (param.name);

    EXPECT_FALSE (finishesWhileHeld (wrapper->getWrapperLock(), call, [&]
    {
        if (param.takesHostLock)
        {
            std::atomic<bool> hostFree { true };
            std::thread ([&] { hostFree = hostLock.tryEnter(); if (hostFree) hostLock.exit(); }).join();
            EXPECT_FALSE (hostFree) << "waiting for the wrapper lock, the call holds the host lock";
        }
    })) << param.name << " waits for the wrapper lock";

    EXPECT_EQ (! finishesWhileHeld (hostLock, call, [&]
    {
        std::atomic<bool> wrapperFree { false };
        std::thread ([&] { wrapperFree = wrapper->getWrapperLock().tryEnter(); if (wrapperFree) wrapper->getWrapperLock().exit(); }).join();
        EXPECT_TRUE (wrapperFree) << "waiting for the host lock, the call holds no wrapper lock yet";
    }), param.takesHostLock) << param.name;
}

INSTANTIATE_TEST_SUITE_P (Calls, AvWrapperLocks,
                          testing::Values (LockCase { "avformat_open_input", true },
                                           LockCase { "avformat_find_stream_info", true },
                                           LockCase { "avformat_close_input", true },
                                           LockCase { "avcodec_close", true },
                                           LockCase { "av_read_frame", false },
                                           LockCase { "av_seek_frame", false },
                                           LockCase { "avcodec_send_packet", false },
                                           LockCase { "avcodec_flush_buffers", false },
                                           LockCase { "avcodec_find_decoder", false }),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
