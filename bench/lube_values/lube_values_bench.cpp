#include "core/Ref.h"
#include "lube/AnyValueViewer.h"
#include "lube/LubeLookAndFeel.h"
#include "lube/Value.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/StringTypes.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int rows = 40, columns = 10, cellWidth = 96, cellHeight = 18;

struct BenchLookAndFeel : lube::LubeLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<BenchLookAndFeel>(); }
};

// A grid of mixed cells as a collection view shows them: texts, numbers and flags (which are
// enumerations of two elements).
std::vector<lube::Value> makeGrid()
{
    std::vector<lube::Value> cells;

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            switch (c % 4)
            {
                case 0: cells.emplace_back ("Artist name " + juce::String (r)); break;
                case 1: cells.emplace_back (120.0 + r * 0.25); break;
                case 2: cells.emplace_back ((r + c) % 2 == 0); break;
                default: cells.emplace_back (juce::String ("Title of track ") + juce::String (r * c)); break;
            }

    return cells;
}

void paintValueTextGrid (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BenchLookAndFeel lookAndFeel;
    const auto cells = makeGrid();
    juce::Image canvas (juce::Image::ARGB, columns * cellWidth, rows * cellHeight, true);
    lube::Style style;
    style.setLookAndFeel (&lookAndFeel);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);

        for (int i = 0; i < rows * columns; ++i)
            lube::paintValueText (cells[(size_t) i], g,
                                  { (i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight }, style);
    }
}
BENCHMARK (paintValueTextGrid)->Unit (benchmark::kMillisecond);

void plainFittedTextGrid (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto cells = makeGrid();
    std::vector<juce::String> texts;
    for (const auto& cell : cells)
        texts.push_back (cell.toString());

    juce::Image canvas (juce::Image::ARGB, columns * cellWidth, rows * cellHeight, true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);

        for (int i = 0; i < rows * columns; ++i)
            g.drawFittedText (texts[(size_t) i], { (i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight },
                              juce::Justification::centredLeft, 1);
    }
}
BENCHMARK (plainFittedTextGrid)->Unit (benchmark::kMillisecond);

// Re-binding the editor dispatcher between two kinds of value, as a table cell does when the
// cursor moves between columns.
void anyValueEditorRebinding (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    lube::AnyValueEditor editor;
    editor.setSize (100, 18);
    const core::Ref<lube::Value> flag (new lube::Value (true));
    const core::Ref<lube::Value> text (new lube::Value ("Artist"));
    bool which = false;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (editor.setSubject (which ? flag.get() : text.get()));
        which = ! which;
    }
}
BENCHMARK (anyValueEditorRebinding)->Iterations (bench_support::iterations (10000))->Unit (benchmark::kMicrosecond);

// The same between a flag and a number, neither of which has an editor of its own type.
void anyValueEditorRebindingWithoutOwnEditors (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    lube::AnyValueEditor editor;
    editor.setSize (100, 18);
    const core::Ref<lube::Value> flag (new lube::Value (true));
    const core::Ref<lube::Value> number (new lube::Value (128.0));
    bool which = false;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (editor.setSubject (which ? flag.get() : number.get()));
        which = ! which;
    }
}
BENCHMARK (anyValueEditorRebindingWithoutOwnEditors)->Iterations (bench_support::iterations (10000))->Unit (benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
