#include "velqa/ui/player/PhaseMeterDisplay.h"

#include <memory>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using velqa::PhaseMeterDisplay;

namespace
{
/** A display of 200 x 200 pixels at a rate, with frames pushed from a generator. */
struct Scope
{
    explicit Scope (double rate, int halfLife = 2) : display (juce::Colours::lime, halfLife)
    {
        display.setBounds (0, 0, 200, 200);
        display.prepare (rate);
    }

    template <typename F>
    void push (int frames, F sample)
    {
        juce::AudioBuffer<float> block (2, frames);
        for (int i = 0; i < frames; ++i)
        {
            float l = 0, r = 0;
            sample (i, l, r);
            block.setSample (0, i, l);
            block.setSample (1, i, r);
        }
        display.pushSamples (block);
    }

    bool lit (int x, int y) const { return display.getPointsImage().getPixelAt (x, y).getAlpha() > 0; }
    bool litNear (int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (lit (x + dx, y + dy))
                    return true;
        return false;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    PhaseMeterDisplay display;
};

constexpr double twoPi = juce::MathConstants<double>::twoPi;
} // namespace

TEST (PhaseMeterDisplay, ACleanTimecodeDrawsARing)
{
    Scope scope (48000.0);
    scope.push (4800, [] (int i, float& l, float& r) {
        l = static_cast<float> (0.8 * std::cos (twoPi * 1301.7 * i / 48000.0));
        r = static_cast<float> (0.8 * std::sin (twoPi * 1301.7 * i / 48000.0));
    });
    ASSERT_TRUE (scope.display.drawPendingPoints());

    int onRing = 0, inside = 0;
    for (int k = 0; k < 360; ++k)
    {
        const double a = twoPi * k / 360.0;
        onRing += scope.litNear (juce::roundToInt (100 + 80 * std::sin (a)), juce::roundToInt (100 - 80 * std::cos (a)));
        inside += scope.litNear (juce::roundToInt (100 + 40 * std::sin (a)), juce::roundToInt (100 - 40 * std::cos (a)));
    }
    EXPECT_GT (onRing, 300);
    EXPECT_EQ (inside, 0);

    // Shown as a screenshot of the component: the grid and the ring.
    const auto shot = scope.display.createComponentSnapshot (scope.display.getLocalBounds());
    EXPECT_GT (shot.getPixelAt (100, 20).getGreen(), 100);    // the ring's top
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo_phase_meter_ring.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (shot, out);
}

TEST (PhaseMeterDisplay, AMonoInputDrawsTheRisingDiagonal)
{
    Scope scope (48000.0);
    scope.push (2000, [] (int i, float& l, float& r) { l = r = static_cast<float> (-0.95 + 1.9 * i / 2000.0); });
    ASSERT_TRUE (scope.display.drawPendingPoints());
    EXPECT_TRUE (scope.lit (50, 150));     // bottom left
    EXPECT_TRUE (scope.lit (150, 50));     // top right
    EXPECT_FALSE (scope.lit (50, 50));
    EXPECT_FALSE (scope.lit (150, 150));
}

TEST (PhaseMeterDisplay, FadeKeepsOrDropsPoints)
{
    EXPECT_EQ (Scope (48000.0, 0).display.getFadeFactor(), 1.0f);
    EXPECT_NEAR (Scope (48000.0, 2).display.getFadeFactor(), std::sqrt (0.5), 1e-6);

    Scope keep (48000.0, 0);
    keep.push (10, [] (int, float& l, float& r) { l = r = 0.5f; });
    keep.display.drawPendingPoints();
    for (int i = 0; i < 20; ++i)
    {
        keep.push (4800, [] (int, float& l, float& r) { l = -0.5f; r = 0.5f; });
        keep.display.drawPendingPoints();
    }
    EXPECT_EQ (keep.display.getPointsImage().getPixelAt (150, 50).getAlpha(), 255);

    Scope fade (48000.0, 1);
    fade.push (10, [] (int, float& l, float& r) { l = r = 0.5f; });
    fade.display.drawPendingPoints();
    for (int i = 0; i < 20; ++i)
    {
        fade.push (4800, [] (int, float& l, float& r) { l = -0.5f; r = 0.5f; });
        fade.display.drawPendingPoints();
    }
    EXPECT_LT (fade.display.getPointsImage().getPixelAt (150, 50).getAlpha(), 64);
}

TEST (PhaseMeterDisplay, TheStoreKeepsTheNewestFramesAndIsResampledToFortyEightKilohertz)
{
    Scope scope (48000.0);
    scope.push (5000, [] (int, float& l, float& r) { l = r = 0.1f; });
    scope.push (5000, [] (int, float& l, float& r) { l = r = 0.2f; });
    EXPECT_EQ (scope.display.getStoredFrames(), 5000);   // restarted
    scope.push (20000, [] (int i, float& l, float& r) { l = r = i < 20000 - 8192 ? -0.9f : 0.3f; });
    EXPECT_EQ (scope.display.getStoredFrames(), PhaseMeterDisplay::storeFrames);
    scope.display.drawPendingPoints();
    EXPECT_FALSE (scope.lit (10, 190));   // the oldest frames were dropped
    EXPECT_TRUE (scope.lit (130, 70));

    Scope slower (44100.0);
    slower.push (4410, [] (int, float& l, float& r) { l = r = 0.0f; });
    slower.display.drawPendingPoints();
    EXPECT_NEAR (slower.display.getLastDrawnFrames(), 4800, 1);
    Scope same (48000.0);
    same.push (4410, [] (int, float& l, float& r) { l = r = 0.0f; });
    same.display.drawPendingPoints();
    EXPECT_EQ (same.display.getLastDrawnFrames(), 4410);
}

TEST (PhaseMeterDisplay, TheRefreshOnlyTriesTheLock)
{
    Scope scope (48000.0);
    scope.push (100, [] (int, float& l, float& r) { l = r = 0.5f; });
    std::atomic<bool> held { false }, release { false };
    std::thread holder ([&] {
        const core::AudioSharedFlag::Taken sl (scope.display.getStoreFlag());
        held = true;
        while (! release)
            std::this_thread::yield();
    });
    while (! held)
        std::this_thread::yield();
    EXPECT_FALSE (scope.display.drawPendingPoints());
    EXPECT_EQ (scope.display.getStoredFrames(), 100);
    release = true;
    holder.join();
    EXPECT_TRUE (scope.display.drawPendingPoints());
    EXPECT_EQ (scope.display.getStoredFrames(), 0);
}

TEST (Q58StateComponent, StatesAndDimmedCells)
{
    struct Case { int type; bool flag; int state; juce::Array<int> dimmed; };
    const Case cases[] = { { 0, false, 0, { 1, 2 } }, { 1, false, 1, { 1, 3 } }, { 2, true, 3, { 2, 3 } },
                           { 2, false, 2, { 2, 3 } }, { 3, false, 4, { 2, 3 } }, { 7, false, 5, { 1, 2, 3 } },
                           { -1, true, 5, { 1, 2, 3 } } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (velqa::Q58StateComponent::stateForInput (c.type, c.flag), c.state) << c.type;
        EXPECT_EQ (velqa::Q58StateComponent::dimmedCells (c.state), c.dimmed) << c.type;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    velqa::Q58StateComponent strip;
    EXPECT_EQ (strip.getWidth(), 3 * strip.getHeight() * 3 / 2);
    strip.setState (1, 5);
    const auto shot = strip.createComponentSnapshot (strip.getLocalBounds());
    strip.setState (1, 0);
    const auto shown = strip.createComponentSnapshot (strip.getLocalBounds());
    // The last cell is lit in state 0 and dimmed in state 5.
    const int x = strip.getWidth() * 5 / 6, y = strip.getHeight() / 2;
    EXPECT_GT (shown.getPixelAt (x, y).getBrightness(), shot.getPixelAt (x, y).getBrightness());
}

TEST (DeviceLabelComponent, FontsAndRotations)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::DeviceLabelComponent flat ("Deck A", false), upright ("Deck A", true);
    EXPECT_EQ (flat.getLabelFont().getHeight(), 13.0f);
    EXPECT_EQ (upright.getLabelFont().getHeight(), 11.0f);
    const float twoPi = juce::MathConstants<float>::twoPi;
    EXPECT_FLOAT_EQ (flat.getTextAngle(), twoPi / 100.0f);
    EXPECT_FLOAT_EQ (upright.getTextAngle(), 3.0f * juce::MathConstants<float>::pi / 2.0f + twoPi / 100.0f);

    flat.setBounds (0, 0, 80, 20);
    upright.setBounds (0, 0, 20, 80);
    for (auto* label : { &flat, &upright })
    {
        const auto shot = label->createComponentSnapshot (label->getLocalBounds());
        int litPixels = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                litPixels += shot.getPixelAt (x, y).getAlpha() > 0;
        EXPECT_GT (litPixels, 20);
    }
}

TEST (PhaseMeterDisplay, TheMeterFeedsShowingDisplaysAndNeverARemovedOne)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::PhaseMeterAudioProcessor meter;
    auto shown = std::make_unique<PhaseMeterDisplay> (juce::Colours::lime, 2);
    PhaseMeterDisplay hidden (juce::Colours::lime, 2);
    shown->setVisible (true);
    meter.addDisplay (shown.get());
    meter.addDisplay (&hidden);
    meter.prepare (44100.0, 256);

    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    meter.process (block);
    EXPECT_EQ (shown->getStoredFrames(), 256);
    EXPECT_EQ (hidden.getStoredFrames(), 0);

    // A display deleted while the audio thread feeds: removed first, never touched after.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> b (2, 256);
        b.clear();
        while (running)
        {
            meter.process (b);
            ++blocks;
        }
    });
    while (blocks < 50)
        std::this_thread::yield();
    meter.removeDisplay (shown.get());
    shown.reset();
    const int after = blocks;
    while (blocks < after + 50)
        std::this_thread::yield();
    running = false;
    audio.join();
    EXPECT_EQ (meter.getNumDisplays(), 1);
    meter.removeDisplay (&hidden);
}
