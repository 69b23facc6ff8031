#pragma once

#include "midi/MidiDeviceLayer.h"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zindo::test
{

/** MIDI devices in the process: the test lists inputs and outputs, plays messages into an
    opened input from a thread of its own (as JUCE's MIDI thread does, under a lock that
    closing the input also takes) and reads what outputs were sent. Installed for its lifetime. */
class FakeMidiDeviceLayer final : public midi::MidiDeviceLayer
{
public:
    FakeMidiDeviceLayer() { install (this); }
    ~FakeMidiDeviceLayer() override { install (nullptr); }

    void addInput (const juce::String& name, const juce::String& identifier)
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        inputs.add ({ name, identifier });
    }
    void addOutput (const juce::String& name, const juce::String& identifier)
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        outputs.add ({ name, identifier });
    }
    void removeInput (const juce::String& identifier)
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        inputs.removeIf ([&] (const juce::MidiDeviceInfo& d) { return d.identifier == identifier; });
    }
    void clear()
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        inputs.clear();
        outputs.clear();
        sent.clear();
        outputEvents.clear();
        refusals = 0;
        refuseOpens = false;
    }

    juce::Array<juce::MidiDeviceInfo> listInputs() override
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        return inputs;
    }
    juce::Array<juce::MidiDeviceInfo> listOutputs() override
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        return outputs;
    }

    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);

        if (refuseOpens || ! std::any_of (inputs.begin(), inputs.end(), [&] (const auto& d) { return d.identifier == identifier; }))
            return nullptr;

        ++opens;
        return std::make_unique<FakeInput> (*this, identifier, callback);
    }

    std::unique_ptr<Output> openOutput (const juce::String& identifier) override
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);

        if (! std::any_of (outputs.begin(), outputs.end(), [&] (const auto& d) { return d.identifier == identifier; }))
            return nullptr;

        outputEvents.push_back ("open " + identifier);
        return std::make_unique<FakeOutput> (*this, identifier);
    }

    /** "open <identifier>" and "close <identifier>" of every output, in order. */
    std::vector<juce::String> getOutputEvents()
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        return outputEvents;
    }

    /** Whether an opened, started input of the identifier exists. */
    bool isOpen (const juce::String& identifier)
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        return started.count (identifier) > 0;
    }

    /** Plays the messages into the input (when it is open) on the calling thread, stamped as
        JUCE stamps them. */
    void play (const juce::String& identifier, const std::vector<juce::MidiMessage>& messages)
    {
        for (const auto& message : messages)
        {
            const std::lock_guard<std::recursive_mutex> guard (lock);
            const auto found = started.find (identifier);

            if (found != started.end())
            {
                const juce::MidiMessage stamped (message, juce::Time::getMillisecondCounter() / 1000.0);
                const auto start = juce::Time::getHighResolutionTicks();
                found->second->handleIncomingMidiMessage (nullptr, stamped);
                lastCallbackTicks() = juce::Time::getHighResolutionTicks() - start;
            }
        }
    }

    /** How long the last callback of play took on the calling thread. */
    static juce::int64& lastCallbackTicks()
    {
        thread_local juce::int64 ticks = 0;
        return ticks;
    }

    /** The same from a device thread of its own; returns when it is done. */
    void playFromThread (const juce::String& identifier, const std::vector<juce::MidiMessage>& messages)
    {
        std::thread device ([&] { play (identifier, messages); });
        device.join();
    }

    std::vector<juce::MidiMessage> getSent (const juce::String& identifier)
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        return sent[identifier];
    }

    /** The next n sends are refused, as a full sequencer pool refuses them. */
    void refuseSends (int n)
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        refusals = n;
    }

    int opens = 0;
    /** Listed devices that do not open (another program holds them). */
    bool refuseOpens = false;

private:
    struct FakeInput final : Input
    {
        FakeInput (FakeMidiDeviceLayer& l, const juce::String& id, juce::MidiInputCallback* cb) : layer (l), identifier (id), callback (cb) {}
        ~FakeInput() override { stop(); }
        void start() override
        {
            const std::lock_guard<std::recursive_mutex> guard (layer.lock);
            layer.started[identifier] = callback;
        }
        void stop() override
        {
            const std::lock_guard<std::recursive_mutex> guard (layer.lock);
            layer.started.erase (identifier);
        }
        FakeMidiDeviceLayer& layer;
        juce::String identifier;
        juce::MidiInputCallback* callback;
    };

    struct FakeOutput final : Output
    {
        FakeOutput (FakeMidiDeviceLayer& l, const juce::String& id) : layer (l), identifier (id) {}
        ~FakeOutput() override
        {
            const std::lock_guard<std::recursive_mutex> guard (layer.lock);
            layer.outputEvents.push_back ("close " + identifier);
        }
        bool send (const juce::MidiMessage& message) override
        {
            const std::lock_guard<std::recursive_mutex> guard (layer.lock);

            if (layer.refusals > 0)
            {
                --layer.refusals;
                return false;
            }

            layer.sent[identifier].push_back (message);
            return true;
        }
        FakeMidiDeviceLayer& layer;
        juce::String identifier;
    };

    std::recursive_mutex lock;
    juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    std::map<juce::String, juce::MidiInputCallback*> started;
    std::map<juce::String, std::vector<juce::MidiMessage>> sent;
    std::vector<juce::String> outputEvents;
    int refusals = 0;
};

} // namespace zindo::test
