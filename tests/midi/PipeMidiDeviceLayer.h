#pragma once

#include "midi/MidiDeviceLayer.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace zindo::test
{

/** MIDI devices on pipes: each input reads the raw MIDI byte stream of a file descriptor (with
    running status, real-time bytes between the bytes of a message, and system-exclusive
    messages) on a thread of its own, and each output writes raw bytes to one. So another
    process, or a test speaking for one, plays a controller as a device would. Installed for
    its lifetime; the descriptors stay the caller's. */
class PipeMidiDeviceLayer final : public midi::MidiDeviceLayer
{
public:
    PipeMidiDeviceLayer() { install (this); }
    ~PipeMidiDeviceLayer() override { install (nullptr); }

    void addInput (const juce::String& name, int readFd)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto identifier = "pipe-" + juce::String (readFd);
        inputs.add ({ name, identifier });
        inputFds[identifier] = readFd;
    }

    void addOutput (const juce::String& name, int writeFd)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto identifier = "pipe-" + juce::String (writeFd);
        outputs.add ({ name, identifier });
        outputFds[identifier] = writeFd;
    }

    juce::Array<juce::MidiDeviceInfo> listInputs() override
    {
        const std::lock_guard<std::mutex> guard (lock);
        return inputs;
    }

    juce::Array<juce::MidiDeviceInfo> listOutputs() override
    {
        const std::lock_guard<std::mutex> guard (lock);
        return outputs;
    }

    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = inputFds.find (identifier);
        return found != inputFds.end() ? std::make_unique<PipeInput> (found->second, callback) : nullptr;
    }

    std::unique_ptr<Output> openOutput (const juce::String& identifier) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = outputFds.find (identifier);
        return found != outputFds.end() ? std::make_unique<PipeOutput> (found->second) : nullptr;
    }

private:
    /** Cuts a byte stream into messages. */
    class Parser
    {
    public:
        template <class Deliver>
        void feed (juce::uint8 byte, Deliver&& deliver)
        {
            if (byte >= 0xf8) // real time: may come anywhere
            {
                deliver (juce::MidiMessage (byte));
                return;
            }

            if (inSysex)
            {
                if (byte == 0xf7 || byte >= 0x80)
                {
                    inSysex = false;
                    deliver (juce::MidiMessage::createSysExMessage (sysex.getData(), (int) sysex.getSize()));
                    sysex.reset();

                    if (byte == 0xf7)
                        return;
                }
                else
                {
                    sysex.append (&byte, 1);
                    return;
                }
            }

            if (byte == 0xf0)
            {
                inSysex = true;
                return;
            }

            if (byte >= 0x80)
            {
                status = byte >= 0xf0 ? 0 : byte; // system common messages end running status
                message[0] = byte;
                filled = 1;
                needed = juce::MidiMessage::getMessageLengthFromFirstByte (byte);
            }
            else if (filled == 0)
            {
                if (status == 0)
                    return; // data without a status: dropped
                message[0] = status;
                message[1] = byte;
                filled = 2;
                needed = juce::MidiMessage::getMessageLengthFromFirstByte (status);
            }
            else
            {
                message[filled++] = byte;
            }

            if (filled >= needed)
            {
                deliver (juce::MidiMessage (message, needed));
                filled = 0;
            }
        }

    private:
        juce::uint8 message[3] {};
        int filled = 0, needed = 0;
        juce::uint8 status = 0;
        bool inSysex = false;
        juce::MemoryBlock sysex;
    };

    class PipeInput final : public Input
    {
    public:
        PipeInput (int descriptor, juce::MidiInputCallback* cb) : fd (descriptor), callback (cb) {}
        ~PipeInput() override { stop(); }

        void start() override
        {
            if (reader.joinable())
                return;

            running = true;
            reader = std::thread ([this] { read(); });
        }

        void stop() override
        {
            running = false;

            if (reader.joinable())
                reader.join();
        }

    private:
        void read()
        {
            Parser parser;
            juce::uint8 buffer[256];

            while (running.load())
            {
                pollfd ready { fd, POLLIN, 0 };

                if (::poll (&ready, 1, 20) <= 0)
                    continue;

                const auto got = ::read (fd, buffer, sizeof (buffer));

                if (got <= 0)
                    return;

                for (ssize_t i = 0; i < got; ++i)
                    parser.feed (buffer[i], [this] (const juce::MidiMessage& m) {
                        callback->handleIncomingMidiMessage (nullptr, juce::MidiMessage (m, juce::Time::getMillisecondCounter() / 1000.0));
                    });
            }
        }

        const int fd;
        juce::MidiInputCallback* const callback;
        std::atomic<bool> running { false };
        std::thread reader;
    };

    class PipeOutput final : public Output
    {
    public:
        explicit PipeOutput (int descriptor) : fd (descriptor) {}

        bool send (const juce::MidiMessage& message) override
        {
            const auto size = (ssize_t) message.getRawDataSize();
            return ::write (fd, message.getRawData(), (size_t) size) == size;
        }

    private:
        const int fd;
    };

    std::mutex lock;
    juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    std::map<juce::String, int> inputFds, outputFds;
};

} // namespace zindo::test
