#include "MidiFixture.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiEventQueue.h"

namespace
{

using namespace zindo::test;

/** JUCE's own devices on the ALSA sequencer, where the machine has one. */
struct AlsaTest : MidiTest
{
    AlsaTest() { midi::MidiDeviceLayer::install (nullptr); }
    ~AlsaTest() override
    {
        fakeLayer().clear();
        inputs().scanDevices();
        midi::MidiDeviceLayer::install (&fakeLayer());
    }

    void SetUp() override
    {
        if (! midi::JuceMidiDeviceLayer::isSequencerPresent())
            GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine: load snd-seq-dummy (scripts/checks.sh tries) to run the real ALSA path";
    }
};

struct Collector final : juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        messages.push_back (message);
    }
    size_t count()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return messages.size();
    }
    std::mutex lock;
    std::vector<juce::MidiMessage> messages;
};

TEST_F (AlsaTest, NotesAndFeedbackGoThroughVirtualPorts)
{
    auto source = juce::MidiOutput::createNewDevice ("Zindo test source");
    Collector collected;
    auto sink = juce::MidiInput::createNewDevice ("Zindo test sink", &collected);
    ASSERT_NE (source, nullptr);
    ASSERT_NE (sink, nullptr);
    sink->start();

    inputs().scanDevices();
    const auto names = inputs().getOpenNames();
    const auto sourceName = names[names.indexOf ("Zindo test source")];
    ASSERT_TRUE (sourceName.isNotEmpty());

    core::Ref<midi::MidiEventQueue> queue (new midi::MidiEventQueue());
    PinRecorder output (queue->getOutputPin());
    queue->getMidiInputPin().setValue (sourceName);
    ASSERT_TRUE (queue->getPlugStatePin().getValue());
    source->sendMessageNow (juce::MidiMessage (0x90, 0x3c, 0x7f));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! output.events.empty(); }));
    EXPECT_EQ (output.events[0].getKey(), 0x9003cu);

    // Feedback through the invoker to the sink port.
    midi::MidiMessageInvoker invoker;
    invoker.getMidiOutputPin().setValue ("Zindo test sink");
    invoker.getEnablingPin().setValue (true);
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage (0x90, 0x10, 0x7f), 0);
    invoker.getMidiBufferPin().setBuffer (buffer);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return collected.count() > 0; }));

    queue = nullptr;
}

TEST_F (AlsaTest, ADuplexPortPairsWithItself)
{
    auto& layer = midi::MidiDeviceLayer::get();
    for (const auto& input : layer.getInputs())
        for (const auto& output : layer.getOutputs())
            if (input.identifier == output.identifier)
                EXPECT_EQ (layer.getOutputNameFor (input.name), output.name);
}

} // namespace

namespace
{

TEST (JuceMidiDeviceLayer, WithoutASequencerListsNothingAndOpensNothing)
{
    if (midi::JuceMidiDeviceLayer::isSequencerPresent())
        GTEST_SKIP() << "this machine has an ALSA sequencer";

    midi::JuceMidiDeviceLayer layer;
    EXPECT_TRUE (layer.listInputs().isEmpty());
    EXPECT_TRUE (layer.listOutputs().isEmpty());
    EXPECT_EQ (layer.openInput ("20-0", nullptr), nullptr);
    EXPECT_EQ (layer.openOutput ("20-0"), nullptr);
    EXPECT_EQ (layer.getOutputNameFor ("Ctl"), "Ctl");
}

} // namespace
