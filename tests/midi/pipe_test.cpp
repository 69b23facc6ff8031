#include "MidiFixture.h"
#include "midi/MidiMessageInvoker.h"
#include "PipeMidiDeviceLayer.h"
#include "midi/MidiEventQueue.h"
#include "midi/MidiMappingSets.h"

#include <fcntl.h>

namespace
{

using namespace zindo::test;

struct Pipe
{
    Pipe() { EXPECT_EQ (::pipe (fds), 0); }
    ~Pipe()
    {
        ::close (fds[0]);
        ::close (fds[1]);
    }
    int fds[2] { -1, -1 };
};

TEST_F (MidiTest, AControllerOnAPipePlaysThroughTheQueue)
{
    Pipe in, out;
    {
        PipeMidiDeviceLayer pipes;
        pipes.addInput ("Pipe Ctl", in.fds[0]);
        pipes.addOutput ("Pipe Ctl", out.fds[1]);
        inputs().scanDevices();

        core::Ref<midi::MidiEventQueue> queue (new midi::MidiEventQueue());
        {
            PinRecorder output (queue->getOutputPin());
            queue->getMidiInputPin().setValue ("Pipe Ctl");
            ASSERT_TRUE (queue->getPlugStatePin().getValue());

            // Running status, a clock byte inside a message, and a system-exclusive message.
            const juce::uint8 bytes[] = { 0x90, 0x3c, 0x7f, 0x3e, 0x40, 0x90, 0x40, 0xf8, 0x7f, 0xf0, 0x01, 0x02, 0xf7, 0xb0, 0x07, 0x64 };
            ASSERT_EQ (::write (in.fds[1], bytes, sizeof (bytes)), (ssize_t) sizeof (bytes));
            ASSERT_TRUE (runMessageLoopUntil ([&] { return output.events.size() == 4; }));
            EXPECT_EQ (output.events[0].getShortDescription(), "N3C CH1");
            EXPECT_EQ (output.events[1].getShortDescription(), "N3E CH1");
            EXPECT_EQ (output.events[1].getMessage().getVelocity(), 0x40);
            EXPECT_EQ (output.events[2].getMessage().getVelocity(), 0x7f);
            EXPECT_EQ (output.events[3].getShortDescription(), "CC7 CH1");
        }

        // Feedback leaves on the output's pipe.
        midi::MidiMessageInvoker invoker;
        invoker.getMidiOutputPin().setValue ("Pipe Ctl");
        invoker.getEnablingPin().setValue (true);
        juce::MidiBuffer buffer;
        buffer.addEvent (juce::MidiMessage (0x90, 0x10, 0x7f), 0);
        invoker.getMidiBufferPin().setBuffer (buffer);
        juce::uint8 sent[3] {};
        ASSERT_EQ (::read (out.fds[0], sent, 3), 3);
        EXPECT_EQ (sent[0], 0x90);
        EXPECT_EQ (sent[2], 0x7f);

        queue = nullptr;
    }

    midi::MidiDeviceLayer::install (&fakeLayer());
}

} // namespace
