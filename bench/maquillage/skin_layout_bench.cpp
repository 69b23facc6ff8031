// Loading and laying out generated skins of 500, 2,000 and 5,000 elements: nested rows mixing
// pixel, percent, "auto" and "children" sizes. The load reads the document and its style sheet
// and builds the tree (no scripts); the relayout is the whole layout pass after the body changed
// width, as a resize of the main window makes it. A resize storm replays 60 resizes a second
// for 5 s and reports how much of that time the message thread spent laying out.
// Targets: relayout of 2,000 components within 8 ms; the storm below 50 % busy.
// Run under Xvfb (the layout asks for the monitors' work areas).
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinSource.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

using namespace maquillage;

/** The generated skin's body: groups of five rows of ten cells. */
juce::String generatedBody (int elements)
{
    static const char* const cellClasses[] = { "px", "pc", "au", "ch" };
    juce::String body;
    int made = 0;

    while (made < elements)
    {
        body << "<block class=\"group\">";
        ++made;

        for (int row = 0; row < 5 && made < elements; ++row)
        {
            body << "<block class=\"row\">";
            ++made;

            for (int cell = 0; cell < 10 && made < elements; ++cell, ++made)
                body << "<block class=\"" << cellClasses[cell % 4] << "\"/>";

            body << "</block>";
        }

        body << "</block>";
    }

    return body;
}

class GeneratedSkin : public SkinSource
{
public:
    explicit GeneratedSkin (int elements)
        : root ("<application><head><style source=\"s.xml\"/></head><body>" + generatedBody (elements)
                + "</body></application>")
    {
    }

    juce::String getRootDocument() override { return root; }

    juce::String getText (const juce::String&) override
    {
        return "<s><head><style>"
               "<group yPositionning=\"top\" width=\"100%\" height=\"children\"/>"
               "<row yPositionning=\"top\" width=\"100%\" height=\"24px\"/>"
               "<px xPositionning=\"left\" width=\"40px\" height=\"100%\"/>"
               "<pc xPositionning=\"left\" width=\"10%\" height=\"100%\"/>"
               "<au xPositionning=\"left\" width=\"auto\" height=\"100%\"/>"
               "<ch xPositionning=\"left\" width=\"children\" height=\"50%\"/>"
               "</style></head></s>";
    }

    juce::Image loadImage (const juce::String&) override { return {}; }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }

private:
    juce::String root;
};

void silenceScripts (LayoutManager& manager)
{
    manager.scriptRunner = [] (const juce::String&, const juce::String&) {};
}

void loadAGeneratedSkin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto elements = (int) state.range (0);

    for (auto _ : state)
    {
        LayoutManager manager;
        silenceScripts (manager);
        benchmark::DoNotOptimize (manager.build (std::make_unique<GeneratedSkin> (elements), true, false, true));

        state.PauseTiming();
        manager.unload (true, true, true);
        state.ResumeTiming();
    }
}
BENCHMARK (loadAGeneratedSkin)->Arg (500)->Arg (2000)->Arg (5000)->Unit (benchmark::kMillisecond);

void relayoutAGeneratedSkin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LayoutManager manager;
    silenceScripts (manager);
    manager.build (std::make_unique<GeneratedSkin> ((int) state.range (0)), true, false, true);
    auto* body = manager.getBodyComponent();
    int width = 1280;

    for (auto _ : state)
    {
        // The manager listens to the body: a new size lays the whole tree out again.
        width = width == 1280 ? 1100 : 1280;
        body->setSize (width, 720);
    }

    state.counters["components"] = (double) state.range (0);
}
BENCHMARK (relayoutAGeneratedSkin)->Arg (500)->Arg (2000)->Arg (5000)->Unit (benchmark::kMillisecond);

void resizeStormOnAGeneratedSkin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LayoutManager manager;
    silenceScripts (manager);
    manager.build (std::make_unique<GeneratedSkin> (2000), true, false, true);
    auto* body = manager.getBodyComponent();

    constexpr int resizesPerSecond = 60;
    constexpr int seconds = 5;
    double busySeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < resizesPerSecond * seconds; ++i)
            body->setSize (1000 + (i % 60) * 5, 600 + (i % 30) * 4);

        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        busySeconds = spent.count();
    }

    state.counters["busyPercent"] = busySeconds / seconds * 100.0;
}
BENCHMARK (resizeStormOnAGeneratedSkin)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

} // namespace
