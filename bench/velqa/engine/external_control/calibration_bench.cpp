// The calibration analysis runs inside one audio block: its cost over a two-second capture of
// generated vinyl and sine at 44.1 kHz, against a quarter of the smallest block period in use
// (256 frames at 44.1 kHz: 5.8 ms, a quarter 1.45 ms). The capture is rendered once, outside the
// timing; each iteration hands the medium the block that completes its capture, so the time is
// that of the capture's last copy, the interleaving and the analysis.
#include "velqa/engine/external_control/ControlMedia.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace velqa;
using namespace velqa::signals;

constexpr double rate = 44100.0;
constexpr int block = 256;

void calibration (benchmark::State& state)
{
    vsp::initialise();
    const int kind = static_cast<int> (state.range (0));
    auto medium = createControlMedia (kind);
    medium->prepare (rate, block);
    const int captureFrames = medium->getCaptureLength();

    std::unique_ptr<TimecodeSignal> signal;
    if (kind == 0)
        signal = std::make_unique<VinylSignal> (rate, Motion::constant (1.0, 3.0), Impairments {}, 60000.0);
    else
        signal = std::make_unique<SineSignal> (rate, Motion::constant (1.0, 3.0));
    juce::AudioBuffer<float> capture (2, captureFrames + block);
    signal->render (capture.getWritePointer (0), capture.getWritePointer (1), capture.getNumSamples());

    juce::AudioBuffer<float> piece (2, block);
    int errors = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        medium->requestCalibration();
        int start = 0;
        for (; start + block < captureFrames; start += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                piece.copyFrom (ch, 0, capture, ch, start, block);
            medium->processInput (piece);
        }
        for (int ch = 0; ch < 2; ++ch)
            piece.copyFrom (ch, 0, capture, ch, start, block);
        state.ResumeTiming();

        medium->processInput (piece);
        errors += medium->isCalibrationFinished() && medium->getCalibrationError() == 0 ? 0 : 1;
    }
    state.counters["failed"] = errors;
}
} // namespace

BENCHMARK (calibration)->Arg (0)->Arg (3)->Unit (benchmark::kMillisecond);
