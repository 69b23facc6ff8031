// Making the layout components of 5,000 block elements through the factory: each block is
// created, configured from a style with a background, a text style and a border, and wrapped in
// its layout component. The target is 100 ms for the whole lot. No window is opened.
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace maquillage;

void createFiveThousandStyledBlocks (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    LayoutComponentFactory factory;
    StyleProperties style;

    for (const auto& [name, value] : { std::pair { "width", "120" }, std::pair { "height", "24" },
                                       std::pair { "background-color", "ff202020" }, std::pair { "color", "ffeeeeee" },
                                       std::pair { "font-size", "12" }, std::pair { "text-align", "center" },
                                       std::pair { "border", "1" }, std::pair { "border-type", "solid" },
                                       std::pair { "border-color", "ff606060" }, std::pair { "padding", "4" } })
        style.parseProperty (name, value);

    for (auto _ : state)
    {
        auto body = std::unique_ptr<LayoutComponent> (
            factory.createLayoutComponent ("body", "body", {}, style, nullptr, nullptr, nullptr));

        for (int i = 0; i < 5000; ++i)
            body->addAndMakeVisible (factory.createLayoutComponent ("block", "block" + juce::String (i),
                                                                     "Track " + juce::String (i), style,
                                                                     nullptr, nullptr, nullptr));

        state.PauseTiming();
        body.reset();
        state.ResumeTiming();
    }
}

BENCHMARK (createFiveThousandStyledBlocks)->Unit (benchmark::kMillisecond);

} // namespace
