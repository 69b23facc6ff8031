#pragma once

#include "fx/Fx.h"
#include "xfx/Dsp.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fxtest
{

/** A two-channel test processor: "Cutoff" 100..14000 Hz (default 1000), "Time" 20..10000 ms
    (default 250; marked as a time parameter when asked) and "Depth" 0..1 (default 0.5). It halves
    every sample and records, into a fixed log, what the wrapper asked of it: 'a' activate, 's'
    deactivate, 'p' process. */
struct ProcessorLog
{
    char events[256] {};
    int count = 0;
    int parameterSets = 0;

    void add (char e) noexcept
    {
        if (count < 255)
            events[count++] = e;
    }

    std::string text() const { return std::string (events, static_cast<std::size_t> (count)); }
    void clear() noexcept { *this = ProcessorLog {}; }
};

ProcessorLog& processorLog();

/** A new wrapper on the test processor (the effect that gets it takes it over). */
xfx::Dsp* makeTestProcessor (bool timeParameter);

/** Counts change notifications. */
struct CountingListener : fx::TweakableListener
{
    void tweaksChanged (fx::Tweakable* t) override
    {
        ++calls;
        last = t;
    }

    int calls = 0;
    fx::Tweakable* last = nullptr;
};

/** An effect with a switch "On" and a continuous "Level"; doProcess records the state it runs
    in. Its unit work adds 1 to every sample when asked. */
class ProbeFx : public fx::Fx
{
public:
    explicit ProbeFx (std::unique_ptr<fx::ParametersWrapper> wrapper = {}, const juce::String& name = "Probe")
        : fx::Fx (name, std::move (wrapper))
    {
    }

    int getNumOwnTweaks() const override { return 2; }
    const fx::TweakInfo& getOwnTweakInfo (int index) const override;
    const fx::Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const fx::Tweak& tweak) override;

    void setBypassed (bool b) override { bypassed = b; }

    int statesSeen[8] {};
    int blocks = 0;
    bool addOne = false;
    bool bypassed = false;
    int lastActivation = -1;

protected:
    void doDescribeBuses (audio::BusLayout& layout) override
    {
        layout.addInputPair ("In0", "In1");
        layout.addOutputPair ("Out0", "Out1");
    }

    void doPrepare (const audio::UnitSetup&) override {}
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void doRelease() override {}
    void activationChanged (int mode) override { lastActivation = mode; }

private:
    fx::MultiTweak<1> holders[2];
};

/** A message loop for the test process, and the vector operations installed. */
class FxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

} // namespace fxtest
