#pragma once

#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/player/TimeLine.h"
#include "velqa/ui/player/WaveformSettings.h"
#include "velqa/ui/player/WaxelReader.h"
#include "velqa/ui/widgets/Coloured.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace wavetest
{

/** Keeps JUCE's GUI side up from the first test to the last of the program: the refresh manager
    is deleted at JUCE's shutdown and never made again, so it must not end between tests. */
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

inline const bool guiEnvironmentRegistered = [] {
    ::testing::AddGlobalTestEnvironment (new GuiEnvironment());
    return true;
}();

/** The waveform settings in a store of the test's own, installed for the layers. */
struct WaveformSettingsStore
{
    WaveformSettingsStore()
    {
        declare (velqa::waveformSettings::showBeatGridKey, "Show BeatGrid", settings::PropertyValue (true));
        declare (velqa::waveformSettings::peakViewMarkersKey, "Peak View Markers", settings::PropertyValue (1));
        declare (velqa::waveformSettings::loopDisplayKey, "Loop Display", settings::PropertyValue (0));
        declare (velqa::waveformSettings::locatorColorsKey, "Locator Colors", settings::PropertyValue (0));
        velqa::setWaveformSettings (&store);
        velqa::setColourSettings (&store);
    }

    ~WaveformSettingsStore()
    {
        velqa::setWaveformSettings (nullptr);
        velqa::setColourSettings (nullptr);
    }

    void declare (int key, const juce::String& name, const settings::PropertyValue& value)
    {
        settings::SettingDescriptor descriptor (key);
        descriptor.declareSimple (name, value);
        store.addDescriptor (descriptor);
    }

    void set (int key, int value) { store.setProperty (key, settings::PropertyValue (value)); }

    settings::SettingsManager store;
};

/** Writes down the ranges a time line tells its listeners. */
struct Changes : velqa::TimeLineListener
{
    explicit Changes (velqa::TimeLine& l) : layer (l) { layer.addListener (this); }
    ~Changes() override { layer.removeListener (this); }
    void timeLineChanged (velqa::TimeLine*, core::Segment range) override { ranges.push_back (range); }

    velqa::TimeLine& layer;
    std::vector<core::Segment> ranges;
};

/** A stereo float reader of a generated signal: 440 Hz tone bursts, 250 ms on at the amplitude
    and 250 ms off, so that a waveform shows where its samples came from. */
class ToneReader : public juce::AudioFormatReader
{
public:
    ToneReader (std::int64_t length, double rate = 44100.0, float toneAmplitude = 0.8f)
        : juce::AudioFormatReader (nullptr, "Tones"), amplitude (toneAmplitude)
    {
        sampleRate = rate;
        bitsPerSample = 32;
        lengthInSamples = length;
        numChannels = 2;
        usesFloatingPointData = true;
    }

    static float valueAt (std::int64_t n, double rate, float amplitude) noexcept
    {
        const auto burst = (std::int64_t) (rate / 4.0);
        if ((n / burst) % 2 != 0)
            return 0.0f;
        return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) n / rate);
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        for (int ch = 0; ch < numDestinations; ++ch)
        {
            if (destinations[ch] == nullptr)
                continue;

            auto* out = reinterpret_cast<float*> (destinations[ch]) + offset;
            for (int i = 0; i < count; ++i)
            {
                const auto n = start + i;
                out[i] = n >= 0 && n < lengthInSamples ? valueAt (n, sampleRate, amplitude) : 0.0f;
            }
        }
        return true;
    }

private:
    float amplitude;
};

/** A media source over a ToneReader of the given length, streamed through its block cache. */
inline std::unique_ptr<velqa::MediaSource> makeToneSource (std::int64_t length, double rate = 44100.0)
{
    return std::make_unique<velqa::MediaSource> (new velqa::ExtendedStreamedAudioFormatReader (new ToneReader (length, rate)));
}

/** A waxel reader that writes its requests down instead of sending them. */
struct RecordingReader : velqa::WaxelReader
{
    void requestRead (std::int64_t start, int length) override { requests.emplace_back (start, length); }

    /** Delivers samples [start, start + length) of the tone as one part of a request. */
    void deliver (std::int64_t requestStart, int requestLength, std::int64_t start, int length)
    {
        juce::AudioBuffer<float> buffer (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, ToneReader::valueAt (start + i, 44100.0, 0.8f));
        blockRead (buffer, 0, (int) (start - requestStart), length, requestStart, requestLength);
    }

    std::vector<std::pair<std::int64_t, int>> requests;
};

} // namespace wavetest
