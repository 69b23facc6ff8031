// zindo-timecode-signal: writes a timecode signal to a 16-bit stereo WAV file, for testing the
// decoders with other software or on a real turntable or CD player. --image writes the whole
// control CD (1 440 852.65 ms at 44.1 kHz), which can be burnt to an audio CD.
//
//   zindo-timecode-signal --medium vinyl|vinyl7|cd|sine [--rate HZ] [--start MS] [--speed S]
//                         [--seconds S] [--noise SNR_DB] [--level DB] OUT.wav
//   zindo-timecode-signal --image OUT.wav
//
// Not installed.

#include "core/OutsideText.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>
#include <memory>

namespace
{
constexpr const char* usage =
    "usage: zindo-timecode-signal --medium vinyl|vinyl7|cd|sine [--rate HZ] [--start MS] [--speed S] [--seconds S]\n"
    "                             [--noise SNR_DB] [--level DB] OUT.wav\n"
    "       zindo-timecode-signal --image OUT.wav";

bool finiteWithin (double v, double lo, double hi) { return std::isfinite (v) && v >= lo && v <= hi; }
} // namespace

int main (int argc, char** argv)
{
    using namespace velqa::signals;

    juce::String medium, out;
    double rate = 44100.0, start = 0.0, speed = 1.0, seconds = 10.0, noise = 0.0, level = 0.0;
    bool image = false;
    for (int i = 1; i < argc; ++i)
    {
        const auto arg = core::utf8OrLatin1Text (argv[i]);
        auto value = [&] () -> juce::String { return i + 1 < argc ? core::utf8OrLatin1Text (argv[++i]) : juce::String(); };
        if (arg == "--medium") medium = value();
        else if (arg == "--rate") rate = core::doubleFromText (value());
        else if (arg == "--start") start = core::doubleFromText (value());
        else if (arg == "--speed") speed = core::doubleFromText (value());
        else if (arg == "--seconds") seconds = core::doubleFromText (value());
        else if (arg == "--noise") noise = core::doubleFromText (value());
        else if (arg == "--level") level = core::doubleFromText (value());
        else if (arg == "--image") image = true;
        else if (! arg.startsWith ("--") && out.isEmpty()) out = arg;
        else
        {
            std::cerr << usage << "\n";
            return 2;
        }
    }

    if (image)
    {
        medium = "cd";
        rate = 44100.0;
        start = 0.0;
        speed = 1.0;
        seconds = CdSignal::imageMs / 1000.0;
    }
    if (out.isEmpty() || ! (medium == "vinyl" || medium == "vinyl7" || medium == "cd" || medium == "sine")
        || ! finiteWithin (rate, 8000.0, 192000.0) || ! finiteWithin (start, -60000.0, 1.7e6) || ! finiteWithin (speed, -10.0, 10.0)
        || ! finiteWithin (seconds, 0.0, 3600.0) || ! finiteWithin (noise, 0.0, 120.0) || ! finiteWithin (level, -120.0, 0.0))
    {
        std::cerr << usage << "\n";
        return 2;
    }

    Impairments impairments;
    impairments.noiseSnrDb = noise;
    impairments.levelDb = level;
    const auto motion = Motion::constant (speed, seconds);
    std::unique_ptr<TimecodeSignal> signal;
    if (medium == "vinyl" || medium == "vinyl7")
    {
        VinylSignal::Options options;
        options.codeSeconds = medium == "vinyl" ? 660.0 : 240.0;
        signal = std::make_unique<VinylSignal> (rate, motion, impairments, start, options);
    }
    else if (medium == "cd")
        signal = std::make_unique<CdSignal> (rate, motion, impairments, start);
    else
        signal = std::make_unique<SineSignal> (rate, motion, impairments, start);

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (out);
    juce::TemporaryFile temporary (file);
    std::unique_ptr<juce::FileOutputStream> stream (temporary.getFile().createOutputStream());
    if (stream == nullptr)
    {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 16, {}, 0));
    if (writer == nullptr)
    {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    stream.release();

    const auto total = static_cast<std::int64_t> (std::llround (seconds * rate));
    juce::AudioBuffer<float> chunk (2, 44100);
    for (std::int64_t done = 0; done < total; done += chunk.getNumSamples())
    {
        const int frames = static_cast<int> (std::min<std::int64_t> (chunk.getNumSamples(), total - done));
        signal->render (chunk.getWritePointer (0), chunk.getWritePointer (1), frames);
        if (! writer->writeFromAudioSampleBuffer (chunk, 0, frames))
        {
            std::cerr << "cannot write " << out << "\n";
            return 1;
        }
    }
    writer.reset();
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
