// The deck animation's own chains at the size of a large deck view (300 x 300), after one turn
// of the record. Target: an angle update (the needle's rotator look-up, its lit part cut and
// painted again, and the rotating disk's look-up under its shine) costs at most 1 ms; the two
// deck views keep at most 150 MB of rotated pictures (counter twoViewsMB: disk and needle
// rotators of both views).

#include "vmod/DeckViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{

constexpr int view = 300;

core::Ref<lube::ImageObject> artwork()
{
    juce::Image picture (juce::Image::ARGB, view, view, true);
    juce::Graphics g (picture);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::darkblue, view, view, false));
    g.fillAll();
    return core::Ref<lube::ImageObject> (new lube::ImageObject (picture));
}

/** What painting the needle and the rotating disk reads after an angle change. */
void readAngledPictures (vmod::SingleDeckAnimationComponent& stack)
{
    benchmark::DoNotOptimize (stack.getNeedle().getPath().image.getPointer());
    benchmark::DoNotOptimize (stack.getNeedle().getFill().image.getPointer());
    benchmark::DoNotOptimize (stack.getRotatingDisk().image.getPointer());
}

void deckAnimationAngleUpdateAfterOneTurn (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component meter;
    core::Ref<vmod::SingleDeckAnimationComponent> stack (new vmod::SingleDeckAnimationComponent());
    stack->setPhaseMeterDisplay (&meter);
    stack->setBounds (0, 0, view, view);
    stack->artwork.setValue (artwork());
    stack->needleFill.setValue (0.6f);
    stack->input.setValue (vmod::AnimationViews::staticDiskNeedled);

    for (int step = 0; step < 100; ++step)
    {
        stack->angle.setValue ((float) step * 3.6f + 1.0f);
        readAngledPictures (*stack);
    }

    auto& needleRotator = stack->getNeedle().getPath().getRotator();
    auto& diskRotator = stack->getRotatingDisk().getRotator();
    const auto renders = needleRotator.getRenderCount() + diskRotator.getRenderCount();
    int frame = 0;

    for (auto _ : state)
    {
        stack->angle.setValue ((float) (frame % 360) + 0.5f);
        readAngledPictures (*stack);
        ++frame;
    }

    if (needleRotator.getRenderCount() + diskRotator.getRenderCount() != renders)
        state.SkipWithError ("an angle update after the first turn rendered a rotation");

    const double bytes = (double) (needleRotator.getCachedStepCount() + diskRotator.getCachedStepCount()) * view * view * 4;
    state.counters["twoViewsMB"] = 2.0 * bytes / 1.0e6;
}

BENCHMARK (deckAnimationAngleUpdateAfterOneTurn)->Unit (benchmark::kMicrosecond);

} // namespace
