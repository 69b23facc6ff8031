#include "EngineTesting.h"

#include "support/MessageLoop.h"
#include "velqa/core/audio/GainStageAudioProcessor.h"
#include "support/Signals.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace enginetest
{

juce::AudioBuffer<float> constants (const std::vector<float>& values, int frames)
{
    juce::AudioBuffer<float> block (static_cast<int> (values.size()), frames);
    for (int c = 0; c < block.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), values[static_cast<std::size_t> (c)], frames);
    return block;
}

namespace
{
/** Returns once the processors' 10 ms change poll has run after the call and its messages have
    arrived: a probe processor made now is polled last, so its message comes after every change
    raised before. */
void waitForTheChangePoll()
{
    struct Heard : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { heard = true; }
        bool heard = false;
    } probeListener;

    velqa::GainStageAudioProcessor probe (1, 1.0f, 0.0f);
    probe.addChangeListener (&probeListener);
    probe.setGain (0.5f); // from its default of 1
    zindo::test::runMessageLoopUntil ([&] { return probeListener.heard; });
    probe.removeChangeListener (&probeListener);
}
} // namespace

ChangeCounter::ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b)
{
    waitForTheChangePoll();
    broadcaster.addChangeListener (this);
}

int ChangeCounter::settle()
{
    waitForTheChangePoll();
    return count;
}

double gainDbThrough (velqa::VelqaAudioProcessor& processor, double frequency, double sampleRate)
{
    juce::AudioBuffer<float> block (2, 512);
    return zindo::test::measureGainDb (
        [&] (float* samples, int count) {
            block.setSize (2, count, false, false, true);
            block.copyFrom (0, 0, samples, count);
            block.copyFrom (1, 0, samples, count);
            processor.process (block);
            juce::FloatVectorOperations::copy (samples, block.getReadPointer (0), count);
        },
        frequency, sampleRate);
}

namespace
{

class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
    }

    // As JUCE's own shutdown does: the timer thread (deleted at shutdown) stops before the
    // message manager goes, not while the process's statics are destroyed under it.
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new EngineEnvironment());

} // namespace

} // namespace enginetest
