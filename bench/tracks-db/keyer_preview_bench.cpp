// The chroma key pop-up's keyed preview of a 300 x 300 artwork, as one slider change rebuilds
// it (target at most 10 ms per change).

#include "tracks-db/KeyerEditorComponent.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_KeyerPreview (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image artwork (juce::Image::RGB, 300, 300, false);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            artwork.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) (255 - y), (juce::uint8) ((x + y) / 3)));

    tracks_db::ColorPicker picker;
    picker.setBounds (0, 0, 300, 300);
    picker.setPicture (artwork);
    picker.setKeyColour (juce::Colour (0xff00c040));
    float p1 = 0.05f;
    for (auto _ : state)
    {
        p1 = p1 > 0.2f ? 0.05f : p1 + 0.01f;
        picker.setTolerances (p1, 0.31f);
        picker.refreshPreview();
        benchmark::DoNotOptimize (picker.getPreview().getPixelAt (150, 150));
    }
}
BENCHMARK (BM_KeyerPreview)->Unit (benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
