#include "velqa/core/audio/VelqaAudioProcessor.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <limits>

#include <thread>

namespace
{

class ProbeProcessor : public velqa::VelqaAudioProcessor
{
public:
    ProbeProcessor (int inputs = 4, int outputs = 4) : VelqaAudioProcessor ("Probe", inputs, outputs)
    {
        first = addParameter ("Routing Preset", 0.25f);
    }

    int declare (const juce::String& name, float value) { return addParameter (name, value); }
    void broadcastFromHere() { broadcastChange(); }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    int first = -1;
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

TEST (ProcessorBase, ParametersKeepTheirDeclarationIndex)
{
    ProbeProcessor processor;
    EXPECT_EQ (processor.first, 0);
    for (int i = 1; i < 70; ++i) // past the 64 reserved at construction
        EXPECT_EQ (processor.declare ("P" + juce::String (i), static_cast<float> (i)), i);

    EXPECT_EQ (processor.getNumParameters(), 70);
    EXPECT_EQ (processor.getParameterName (0), "Routing Preset");
    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.25f);
    EXPECT_FLOAT_EQ (processor.getParameter (69), 69.0f);
    EXPECT_EQ (processor.getParameterIndex ("P12"), 12);
    EXPECT_EQ (processor.getParameterIndex ("missing"), -1);
}

TEST (ProcessorBase, IndexesOutsideTheListAreNeutral)
{
    ProbeProcessor processor;
    processor.setParameter (5, 1.0f);
    processor.setParameter (-1, 1.0f);
    EXPECT_EQ (processor.getParameter (5), 0.0f);
    EXPECT_TRUE (processor.getParameterName (5).isEmpty());
    EXPECT_TRUE (processor.getParameterText (-1).isEmpty());
}

TEST (ProcessorBase, ParameterTextIsTheDecimalValue)
{
    ProbeProcessor processor;
    processor.setParameter (0, 0.5f);
    EXPECT_EQ (processor.getParameterText (0), "0.5");
}

TEST (ProcessorBase, SameValueSendsNothingAndChangesCoalesce)
{
    ProbeProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    processor.setParameter (0, 0.25f); // the current value
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (counter.count, 0);

    processor.setParameter (0, 0.5f);
    processor.setParameter (0, 0.75f);
    processor.setParameter (0, 1.0f);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (counter.count, 1);
    EXPECT_FLOAT_EQ (processor.getParameter (0), 1.0f);

    processor.removeChangeListener (&counter);
}

TEST (ProcessorBase, ChangesFromAnotherThreadReachTheMessageThreadOnce)
{
    ProbeProcessor processor;
    ChangeCounter counter;
    processor.addChangeListener (&counter);

    std::thread audio ([&] {
        for (int i = 0; i < 100; ++i)
            processor.setParameter (0, static_cast<float> (i));
    });
    audio.join();

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return counter.count > 0; }, 2000));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (counter.count, 1);
    processor.removeChangeListener (&counter);
}

TEST (ProcessorBase, ChannelNames)
{
    ProbeProcessor processor (4, 6);
    EXPECT_EQ (processor.getInputChannelName (0), "IN0");
    EXPECT_EQ (processor.getInputChannelName (3), "IN3");
    EXPECT_EQ (processor.getOutputChannelName (5), "OUT5");

    processor.setInputStereoPair (1, true);
    EXPECT_EQ (processor.getInputChannelName (1), "IN1");
    EXPECT_EQ (processor.getInputChannelName (2), "IN3/4");
    EXPECT_EQ (processor.getInputChannelName (3), "IN3/4");
    EXPECT_TRUE (processor.isInputChannelStereoPair (3));
    EXPECT_FALSE (processor.isInputChannelStereoPair (1));

    processor.setInputChannelName (3, "Aux R");
    EXPECT_EQ (processor.getInputChannelName (3), "Aux R");
    EXPECT_EQ (processor.getInputChannelName (2), "IN3/4");
}

TEST (ProcessorBase, ChoicesReadBackExactly)
{
    // Every choice of every count survives the trip through a float; truncation alone would
    // read 5/6 back as 4.
    for (int count = 2; count <= 24; ++count)
        for (int choice = 0; choice < count; ++choice)
            EXPECT_EQ (velqa::VelqaAudioProcessor::valueToChoice (velqa::VelqaAudioProcessor::choiceToValue (choice, count), count), choice)
                << choice << " of " << count;

    EXPECT_EQ (velqa::VelqaAudioProcessor::valueToChoice (0.49f, 3), 0);
    EXPECT_EQ (velqa::VelqaAudioProcessor::valueToChoice (0.5f, 3), 1);

    // A value far outside 0 to 1 names no choice (the choice lies beyond either end), and one
    // that is no number names the first; neither overflows.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ (velqa::VelqaAudioProcessor::valueToChoice (2.0f, 3), 4);
    EXPECT_GT (velqa::VelqaAudioProcessor::valueToChoice (inf, 3), 2);
    EXPECT_LT (velqa::VelqaAudioProcessor::valueToChoice (-1.0e30f, 3), 0);
    EXPECT_EQ (velqa::VelqaAudioProcessor::valueToChoice (std::numeric_limits<float>::quiet_NaN(), 3), 0);
}

} // namespace
