// The artwork nodes as the deck views use them. Targets: a rotating-disk frame (rotator hit,
// masker, merger) for four decks under 2 ms in all; a rotator miss at 400 x 400 under 3 ms and
// at most 1.2 times a plain drawImageTransformed of the same rotation. The rotator's cache is
// bounded at 100 pictures (one turn of a deck view's 100 steps): 100 x 640 KB = 64 MB per
// rotator at 400 x 400, at most. A deck view at 300 x 300 turns two rotators (disk and needle):
// after one turn an angle update is one look-up, under 1 ms; the two deck views then keep
// 4 x 100 x 360 KB = 144 MB of rotated pictures, under the 150 MB bound.

#include "lube/ImagePipeline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace
{

constexpr int side = 400;

juce::Image artwork()
{
    juce::Image picture (juce::Image::ARGB, side, side, true);
    juce::Graphics g (picture);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::darkblue, side, side, false));
    g.fillAll();
    return picture;
}

juce::Image discMask()
{
    juce::Image mask (juce::Image::ARGB, side, side, true);
    juce::Graphics g (mask);
    g.setColour (juce::Colours::white);
    g.fillEllipse (0.0f, 0.0f, (float) side, (float) side);
    return mask;
}

core::Ref<lube::ImageObject> object (const juce::Image& picture)
{
    return core::Ref<lube::ImageObject> (new lube::ImageObject (picture));
}

/** One deck's rotating disk: rotator, masker and a merger laying it over a background. */
struct Deck
{
    Deck()
    {
        rotator->image.setValue (object (artwork()));
        masker->image.connectTo (rotator->output, true);
        masker->mask.setValue (object (discMask()));
        merger->firstImage.setValue (object (artwork()));
        merger->firstArea.setValue ({ 0, 0, side, side });
        merger->secondImage.connectTo (masker->output, true);
        merger->secondArea.setValue ({ 0, 0, side, side });
    }

    core::Ref<lube::ImageRotator> rotator { new lube::ImageRotator };
    core::Ref<lube::ImageMasker> masker { new lube::ImageMasker };
    core::Ref<lube::ImageMerger> merger { new lube::ImageMerger };
};

void rotatingDiskFrameForFourDecks (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::array<Deck, 4> decks;

    // Warm the caches over one turn, as a playing deck does in its first seconds.
    for (auto& deck : decks)
        for (int step = 0; step < 64; ++step)
        {
            deck.rotator->angle.setValue ((float) step * 1.8f + 0.5f);
            deck.merger->output.getValue();
        }

    int frame = 0;

    for (auto _ : state)
    {
        for (auto& deck : decks)
        {
            deck.rotator->angle.setValue ((float) (frame % 64) * 1.8f + 0.5f);
            benchmark::DoNotOptimize (deck.merger->output.getValue());
        }

        ++frame;
    }
}

void rotatorMiss (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<lube::ImageRotator> rotator (new lube::ImageRotator);
    rotator->image.setValue (object (artwork()));
    int step = 0;

    for (auto _ : state)
    {
        // A different step count each time empties the cache: every read renders.
        rotator->steps.setValue (200 + (step++ % 2));
        rotator->angle.setValue (37.0f);
        benchmark::DoNotOptimize (rotator->output.getValue());
    }
}

void plainTransformedDraw (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto source = artwork();
    const auto radians = 36.0f * 3.1415927f / 180.0f;

    for (auto _ : state)
    {
        juce::Image picture (juce::Image::ARGB, side, side, true);
        {
            juce::Graphics g (picture);
            g.drawImageTransformed (source, juce::AffineTransform::rotation (radians, side * 0.5f, side * 0.5f));
        }
        benchmark::DoNotOptimize (picture);
    }
}

// A deck view of 300 x 300 after its first turn: disk and needle rotators at 100 steps, each
// angle update a cache hit. The counter gives the rotated pictures both views keep, in MB.
void deckViewAngleUpdateAfterOneTurn (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    constexpr int view = 300;
    juce::Image disk (juce::Image::ARGB, view, view, true);
    juce::Graphics (disk).fillAll (juce::Colours::orange);
    std::array<core::Ref<lube::ImageRotator>, 2> rotators { new lube::ImageRotator, new lube::ImageRotator };
    for (auto& rotator : rotators)
    {
        rotator->image.setValue (object (disk));
        rotator->steps.setValue (100);
        for (int step = 0; step < 100; ++step)
        {
            rotator->angle.setValue ((float) step * 3.6f + 1.0f);
            rotator->output.getValue();
        }
    }
    const auto renders = rotators[0]->getRenderCount();
    int frame = 0;

    for (auto _ : state)
    {
        for (auto& rotator : rotators)
        {
            rotator->angle.setValue ((float) (frame % 360) + 0.5f);
            benchmark::DoNotOptimize (rotator->output.getValue());
        }
        ++frame;
    }

    if (rotators[0]->getRenderCount() != renders)
        state.SkipWithError ("an angle update after the first turn rendered");
    const double bytes = (double) (rotators[0]->getCachedStepCount() + rotators[1]->getCachedStepCount()) * view * view * 4;
    state.counters["twoViewsMB"] = 2.0 * bytes / 1.0e6;
}

BENCHMARK (deckViewAngleUpdateAfterOneTurn)->Unit (benchmark::kMicrosecond);
BENCHMARK (rotatingDiskFrameForFourDecks)->Unit (benchmark::kMillisecond);
BENCHMARK (rotatorMiss)->Unit (benchmark::kMillisecond);
BENCHMARK (plainTransformedDraw)->Unit (benchmark::kMillisecond);

} // namespace
