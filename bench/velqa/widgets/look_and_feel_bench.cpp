#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vice/ImageHelpers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int knobCount = 32;
constexpr int knobSize = 64;
constexpr float pi = juce::MathConstants<float>::pi;

juce::Image circle (int size, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.fillEllipse (0.0f, 0.0f, (float) size, (float) size);
    return image;
}

// A mixer's worth of knobs: 32 frames, an arc mask and a bipolar arc, each knob at its own value.
struct KnobBank
{
    explicit KnobBank (juce::LookAndFeel& lookAndFeel)
    {
        for (int i = 0; i < knobCount; ++i)
        {
            auto knob = std::make_unique<velqa::VelqaSlider> ("knob", 0, 0, 0, 0);
            knob->setLookAndFeel (&lookAndFeel);
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob->setRotaryParameters (1.25f * pi, 2.75f * pi, true);
            knob->setRange (0.0, 1.0, 0.0);
            knob->setReferenceValue (0.5);
            knob->setValue ((double) i / knobCount, juce::dontSendNotification);
            knob->setBounds (0, 0, knobSize, knobSize);
            knobs.push_back (std::move (knob));
        }
    }

    ~KnobBank()
    {
        for (auto& k : knobs)
            k->setLookAndFeel (nullptr);
    }

    void paintFrame (juce::Graphics& g, juce::LookAndFeel& lookAndFeel)
    {
        for (auto& k : knobs)
        {
            const auto& p = k->getRotaryParameters();
            const auto pos = (float) k->valueToProportionOfLength (k->getValue());
            lookAndFeel.drawRotarySlider (g, 0, 0, knobSize, knobSize, pos, p.startAngleRadians, p.endAngleRadians, *k);
        }
    }

    std::vector<std::unique_ptr<velqa::VelqaSlider>> knobs;
};

void BM_ProgramKnobsWithArcs (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::VelqaLookAndFeel lf;
    juce::Image strip (juce::Image::ARGB, knobSize, knobSize * 32, true);
    {
        juce::Graphics g (strip);
        for (int k = 0; k < 32; ++k)
        {
            g.setColour (juce::Colours::grey);
            g.fillEllipse (8.0f, (float) (k * knobSize + 8), 48.0f, 48.0f);
        }
    }
    vice::RoleImageMap scratch;
    lf.sliceImageStripRole11 (scratch, strip, knobSize, knobSize);
    lf.setImage (velqa::VelqaLookAndFeel::arcMaskRole, circle (knobSize, juce::Colours::white));

    KnobBank bank (lf);
    juce::Image target (juce::Image::ARGB, knobSize, knobSize, true);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        bank.paintFrame (g, lf);
    }
}
BENCHMARK (BM_ProgramKnobsWithArcs)->Unit (benchmark::kMillisecond);

void BM_FrameworkV4Knobs (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::LookAndFeel_V4 lf;
    KnobBank bank (lf);
    juce::Image target (juce::Image::ARGB, knobSize, knobSize, true);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        bank.paintFrame (g, lf);
    }
}
BENCHMARK (BM_FrameworkV4Knobs)->Unit (benchmark::kMillisecond);

void BM_ScaledImageCacheDraw (benchmark::State& state)
{
    juce::Image source (juce::Image::ARGB, 40, 30, true);
    source.clear (source.getBounds(), juce::Colours::orange);
    vice::ScaledImageCache cache;
    cache.setSourceImage (source, 15, 20, false);
    cache.setTargetSize (200, 30);
    juce::Image target (juce::Image::ARGB, 200, 30, true);
    juce::Graphics g (target);
    cache.draw (g, {});

    for (auto _ : state)
        cache.draw (g, {});
}
BENCHMARK (BM_ScaledImageCacheDraw)->Unit (benchmark::kMicrosecond);

void BM_PlainDrawImageAt (benchmark::State& state)
{
    juce::Image cached (juce::Image::ARGB, 200, 30, true);
    cached.clear (cached.getBounds(), juce::Colours::orange);
    juce::Image target (juce::Image::ARGB, 200, 30, true);
    juce::Graphics g (target);

    for (auto _ : state)
        g.drawImageAt (cached, 0, 0);
}
BENCHMARK (BM_PlainDrawImageAt)->Unit (benchmark::kMicrosecond);

void BM_SliceSixtyFiveFrameStrip (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image strip (juce::Image::ARGB, 100, 6500, true);
    strip.clear (strip.getBounds(), juce::Colours::teal);

    for (auto _ : state)
    {
        velqa::VelqaLookAndFeel lf;
        vice::RoleImageMap scratch;
        lf.sliceImageStripRole11 (scratch, strip, 100, 100);
        benchmark::DoNotOptimize (scratch.size());
    }
}
BENCHMARK (BM_SliceSixtyFiveFrameStrip)->Unit (benchmark::kMillisecond);

} // namespace
