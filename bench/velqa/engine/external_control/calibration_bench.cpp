// What a calibration costs the audio thread: over a two-second capture of generated vinyl, CD
// and sine at 44.1 kHz in blocks of 256 frames (5.8 ms, a quarter of it 1.45 ms), the slowest
// processInput of the whole calibration, from the request through the capture, the hand-over
// and the blocks the analysis thread holds the decoder, to the block that takes the result back.
// The analysis itself runs on the medium's own thread ("result_after_ms": from the hand-over
// to the block that takes the result). The signal is rendered once, outside the timing;
// between two blocks the loop waits as long as a device would (5.8 ms) while the analysis
// runs. A loaded machine preempts a block now and then: "worst_block_ms" is the median over
// the calibrations of each one's slowest block, "worst_block_max_ms" the slowest of all, and
// "plain_worst_block_ms" the same median over as many blocks decoded without a calibration.
#include "velqa/engine/external_control/ControlMedia.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace velqa;
using namespace velqa::signals;

constexpr double rate = 44100.0;
constexpr int block = 256;

void calibrationAudioBlocks (benchmark::State& state)
{
    vsp::initialise();
    const int kind = static_cast<int> (state.range (0));
    auto medium = createControlMedia (kind);
    medium->prepare (rate, block);
    const int captureFrames = medium->getCaptureLength();

    std::unique_ptr<TimecodeSignal> signal;
    if (kind == 0)
        signal = std::make_unique<VinylSignal> (rate, Motion::constant (1.0, 6.0), Impairments {}, 60000.0);
    else if (kind == 1)
        signal = std::make_unique<CdSignal> (rate, Motion::constant (1.0, 6.0), Impairments {}, 60000.0);
    else
        signal = std::make_unique<SineSignal> (rate, Motion::constant (1.0, 6.0));
    const int totalFrames = captureFrames + 400 * block;
    juce::AudioBuffer<float> source (2, totalFrames);
    signal->render (source.getWritePointer (0), source.getWritePointer (1), totalFrames);

    juce::AudioBuffer<float> piece (2, block);
    std::vector<double> worstOfEach, plainWorstOfEach, afterEach;
    int errors = 0;
    using clock = std::chrono::steady_clock;
    const auto devicePeriod = std::chrono::microseconds (static_cast<int> (1.0e6 * block / rate));

    const auto timeBlock = [&] (int start) {
        for (int ch = 0; ch < 2; ++ch)
            piece.copyFrom (ch, 0, source, ch, start, block);
        const auto before = clock::now();
        medium->processInput (piece);
        return std::chrono::duration<double, std::milli> (clock::now() - before).count();
    };

    for (auto _ : state)
    {
        medium->requestCalibration();
        bool finished = false;
        double worst = 0.0;
        clock::time_point handedOver {};
        int start = 0;

        for (; start + block <= totalFrames && ! finished; start += block)
        {
            const auto before = clock::now();
            worst = std::max (worst, timeBlock (start));

            if (medium->isAnalysing())
            {
                if (handedOver == clock::time_point {})
                    handedOver = clock::now();
                std::this_thread::sleep_for (devicePeriod);
            }

            if (medium->isCalibrationFinished())
            {
                finished = true;
                afterEach.push_back (std::chrono::duration<double, std::milli> (before - handedOver).count());
                errors += medium->getCalibrationError() == 0 ? 0 : 1;
            }
        }

        errors += finished ? 0 : 1;
        worstOfEach.push_back (worst);

        // As many blocks again without a calibration, for the decoding's own worst block.
        double plain = 0.0;
        for (int b = 0, at = 0; b < start / block; ++b, at = (at + block + block <= totalFrames) ? at + block : 0)
            plain = std::max (plain, timeBlock (at));
        plainWorstOfEach.push_back (plain);
    }

    const auto median = [] (std::vector<double> v) {
        std::sort (v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["worst_block_ms"] = median (worstOfEach);
    state.counters["worst_block_max_ms"] = worstOfEach.empty() ? 0.0 : *std::max_element (worstOfEach.begin(), worstOfEach.end());
    state.counters["plain_worst_block_ms"] = median (plainWorstOfEach);
    state.counters["result_after_ms"] = median (afterEach);
    state.counters["failed"] = errors;
}
} // namespace

BENCHMARK (calibrationAudioBlocks)->Arg (0)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond)->Iterations (20);
