#include "midi/MidiMessageInvoker.h"

#include "velqa/krelix/Module.h"

namespace midi
{

MidiOutputSender::MidiOutputSender (std::unique_ptr<MidiDeviceLayer::Output> device)
    : juce::Thread ("MIDI output"), output (std::move (device))
{
    startThread();
}

MidiOutputSender::~MidiOutputSender()
{
    signalThreadShouldExit();
    wake.signal();
    stopThread (2000);
}

void MidiOutputSender::queue (const juce::MidiBuffer& buffer)
{
    {
        const juce::ScopedLock sl (lock);

        for (const auto metadata : buffer)
            pending.push_back (metadata.getMessage());

        while (pending.size() > maximumPending)
            pending.pop_front();
    }

    wake.signal();
}

std::size_t MidiOutputSender::getNumPending() const
{
    const juce::ScopedLock sl (lock);
    return pending.size();
}

void MidiOutputSender::dropPending()
{
    const juce::ScopedLock sl (lock);
    pending.clear();
    ++generation;
}

void MidiOutputSender::run()
{
    while (! threadShouldExit())
    {
        juce::MidiMessage message;
        bool have = false;
        std::uint64_t taken = 0;

        {
            const juce::ScopedLock sl (lock);

            if (! pending.empty())
            {
                message = pending.front();
                taken = generation;
                have = true;
            }
        }

        if (! have)
        {
            wake.wait (100);
            continue;
        }

        // The message stays queued until the system took it, so the count includes it.
        if (output->send (message))
        {
            const juce::ScopedLock sl (lock);

            if (taken == generation && ! pending.empty())
                pending.pop_front();
        }
        else
        {
            wake.wait (retryIntervalMs);
        }
    }
}

//==================================================================================================
MidiMessageInvoker::MidiMessageInvoker()
    : midiBuffer (addInput ("midiBuffer", new MidiBufferPin (this))),
      midiOutput (addInput ("midiOutput", new mapping::StringPin (this), juce::String())),
      enablingPin (addInput ("enablingPin", new mapping::LogicPin (this), "off"))
{
}

MidiMessageInvoker::~MidiMessageInvoker()
{
    close();
}

void MidiMessageInvoker::process (mapping::ChipPin& pin)
{
    if (&pin == midiOutput || &pin == enablingPin)
    {
        reopen();
        return;
    }

    if (&pin != midiBuffer || midiBuffer->getBuffer().isEmpty())
        return;

    if (remote)
    {
        if (auto* tablet = krelix::Module::getInstance())
            tablet->sendMidiBuffer (midiBuffer->getBuffer());
    }
    else if (sender != nullptr)
    {
        sender->queue (midiBuffer->getBuffer());
    }
}

void MidiMessageInvoker::reopen()
{
    close();

    if (! enablingPin->getValue())
        return;

    const auto name = midiOutput->getValue();

    if (name == tabletName)
    {
        remote = true;
        return;
    }

    auto& layer = MidiDeviceLayer::get();

    if (const auto identifier = layer.findOutputIdentifier (name); identifier.isNotEmpty())
        if (auto output = layer.openOutput (identifier))
            sender = std::make_unique<MidiOutputSender> (std::move (output));
}

void MidiMessageInvoker::close()
{
    remote = false;

    if (sender == nullptr)
        return;

    for (int check = 0; check < closeChecks && sender->getNumPending() > 0; ++check)
        juce::Thread::sleep (closeCheckIntervalMs);

    sender->dropPending();
    sender.reset();
}

} // namespace midi
