// CPU of the tempo engine per minute of audio: one minute of a stereo 44.1 kHz click track,
// fed in blocks of 8192 frames, then the tempo search and the beat grid.
#include "velqa/core/audio/analysis/TempoEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::vector<float> clickMinute (double bpm)
{
    const int rate = 44100;
    const size_t frames = (size_t) 60 * rate;
    std::vector<float> out (frames * 2, 0.0f);
    uint32_t seed = 99;
    for (double t = 0.05; t < 60.0; t += 60.0 / bpm)
    {
        const auto start = (size_t) std::llround (t * rate);
        for (size_t i = 0; i < (size_t) (0.06 * rate) && start + i < frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float v = 0.8f * ((float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f)
                            * std::exp (-(float) i / (0.012f * rate));
            out[(start + i) * 2] = out[(start + i) * 2 + 1] = v;
        }
    }
    return out;
}

void BM_TempoEngineOneMinute (benchmark::State& state)
{
    velqa::buildSquareRootTable();
    const auto audio = clickMinute (128.0);
    std::vector<float> block (16384);
    for (auto _ : state)
    {
        velqa::TempoEngine engine ((int) audio.size(), 44100, 16384, true);
        for (size_t p = 0; p < audio.size(); p += block.size())
        {
            std::fill (block.begin(), block.end(), 0.0f);
            std::copy (audio.begin() + (long) p, audio.begin() + (long) std::min (audio.size(), p + block.size()), block.begin());
            engine.process (block.data());
        }
        velqa::TempoCandidate records[2];
        engine.computeResults (records);
        benchmark::DoNotOptimize (records[1].bpm);
    }
    velqa::releaseSquareRootTable();
}
BENCHMARK (BM_TempoEngineOneMinute)->Unit (benchmark::kMillisecond);

} // namespace
