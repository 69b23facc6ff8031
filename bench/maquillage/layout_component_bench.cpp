// Building and tearing down a skin's component tree: 10,000 layout components, each with its own
// content, under one body, then the body deleted with all of them. No window is opened.
#include "maquillage/LayoutComponent.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace maquillage;

void createAndDestroyTenThousandLayoutComponents (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    StyleProperties style;
    style.parseProperty ("width", "100");
    style.parseProperty ("height", "20");

    for (auto _ : state)
    {
        auto body = std::make_unique<LayoutComponent> (new juce::Component(), style, nullptr, true);

        for (int i = 0; i < 10000; ++i)
        {
            auto* child = new LayoutComponent (new juce::Component(), style, nullptr, true);
            child->setName ("element" + juce::String (i));
            body->addAndMakeVisible (child);
        }

        body.reset();
    }
}

BENCHMARK (createAndDestroyTenThousandLayoutComponents)->Unit (benchmark::kMillisecond);

} // namespace
