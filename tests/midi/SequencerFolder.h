#pragma once

#include "MidiFixture.h"
#include "trace/Traces.h"

#include <mutex>

namespace zindo::test
{

/** Every trace message written while it is installed. */
struct TraceRecorder final : trace::Trace
{
    TraceRecorder() { trace::addTrace (this); }
    ~TraceRecorder() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        messages.add (entry.message);
    }
    int count (const juce::String& message)
    {
        const std::lock_guard<std::mutex> guard (lock);
        int n = 0;
        for (const auto& m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    std::mutex lock;
    juce::StringArray messages;
};

/** JUCE's own MIDI layer pointed at a sound-device folder of the test's: a "seq" file in it is
    the sequencer coming, its removal the sequencer going. */
struct SequencerFolder
{
    SequencerFolder()
    {
        midi::MidiDeviceLayer::install (nullptr);
        midi::JuceMidiDeviceLayer::setDeviceFolder (folder.getFile());
        folder.getFile().createDirectory();
    }
    ~SequencerFolder()
    {
        vanish();
        midi::JuceMidiDeviceLayer::setDeviceFolder (previous);
        midi::MidiDeviceLayer::install (&fakeLayer());
    }
    void appear() { folder.getFile().getChildFile ("seq").create(); }
    void vanish() { folder.getFile().getChildFile ("seq").deleteFile(); }

    juce::File previous = midi::JuceMidiDeviceLayer::getDeviceFolder();
    juce::TemporaryFile folder;
};

} // namespace zindo::test
