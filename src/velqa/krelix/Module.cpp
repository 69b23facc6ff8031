#include "velqa/krelix/Module.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

#include <thread>

namespace krelix
{

namespace
{
core::ProcessSingleton<Module> instance;
} // namespace

Module* Module::getInstance()
{
    return instance.get ([] { return new Module(); });
}

Module* Module::getInstanceIfExists()
{
    return instance.getWithoutCreating();
}

void Module::deleteInstance()
{
    core::logStandInCall ("krelix::Module::deleteInstance");
    instance.destroy();
}

Module::Module()
{
    core::logStandInCall ("krelix::Module::getInstance");
}

Module::~Module() = default;

void Module::sendDeckData (DeckDataKind kind, const DeckData& data)
{
    // The tablet shows decks A and B only.
    if (data.deckIndex == 0 || data.deckIndex == 1)
        sentDeckData.push_back ({ kind, data });
}

void Module::sendPreviewState (bool on) { sentPreviewStates.push_back (on); }

void Module::addListener (ModuleListener* listener)
{
    const juce::ScopedLock sl (listenerLock);

    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Module::removeListener (ModuleListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

bool Module::hasListener (ModuleListener* listener) const
{
    const juce::ScopedLock sl (listenerLock);
    return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
}

std::vector<ModuleListener*> Module::copyListeners() const
{
    const juce::ScopedLock sl (listenerLock);
    return listeners;
}

void Module::deliverMessage (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (listenerLock);

    for (auto* listener : listeners)
        listener->messageReceived (message);
}

void Module::receiveFromTablet (int byte1, int byte2, int byte3)
{
    const juce::MidiMessage message (byte1, byte2, byte3, juce::Time::getMillisecondCounter() / 1000.0);
    std::thread receiver ([this, message] { deliverMessage (message); });
    receiver.join();
}

void Module::sendPeaks (const juce::uint8* peaks, int count, int deckIndex)
{
    if (peaks == nullptr || count <= 0 || (deckIndex != 0 && deckIndex != 1))
        return;

    sentPeaks.push_back ({ std::vector<juce::uint8> (peaks, peaks + count), deckIndex });
}

void Module::sendMidiBuffer (const juce::MidiBuffer& buffer)
{
    if (tabletAddress.isEmpty())
        return;

    for (const auto metadata : buffer)
    {
        const auto& message = metadata.getMessage();
        const auto* bytes = message.getRawData();
        const auto size = message.getRawDataSize();
        queuedMidi.push_back ({ size > 0 ? bytes[0] : juce::uint8 (0), size > 1 ? bytes[1] : juce::uint8 (0),
                               size > 2 ? bytes[2] : juce::uint8 (0) });
    }

    // Nothing takes the queue until the link exists: it keeps the latest messages only.
    if (queuedMidi.size() > maximumQueuedMidi)
        queuedMidi.erase (queuedMidi.begin(), queuedMidi.end() - static_cast<std::ptrdiff_t> (maximumQueuedMidi));
}

void Module::setTabletConnected (const juce::String& address)
{
    tabletAddress = address;

    for (auto* l : copyListeners())
        if (hasListener (l))
            l->tabletConnected (address);
}

void Module::setTabletDisconnected()
{
    tabletAddress = {};

    for (auto* l : copyListeners())
        if (hasListener (l))
            l->tabletDisconnected();
}

} // namespace krelix

namespace krelix
{

void Module::setTitle (const juce::String& first, const juce::String& second, const juce::String& third, int slot)
{
    lastTitle.texts[0] = first;
    lastTitle.texts[1] = second;
    lastTitle.texts[2] = third;
    lastTitle.slot = slot;
}

void Module::setFxInputItems (const FxItems& items, int panel)
{
    lastFxInputs[panel == 0 ? 0 : 1] = items;
}

void Module::setFxEffectNames (const FxItems& names, int panel)
{
    lastFxNames[panel == 0 ? 0 : 1] = names;
}

namespace
{
Module::FxItemState findItem (const Module::FxItems& items, const juce::String& text)
{
    int number = 0;

    for (const auto& [name, enabled] : items)
    {
        if (enabled)
            ++number;

        if (name == text)
            return { enabled ? number : 0, enabled };
    }

    return {};
}
} // namespace

Module::FxItemState Module::getFxInputItem (int panel, const juce::String& text) const
{
    return findItem (lastFxInputs[panel == 0 ? 0 : 1], text);
}

Module::FxItemState Module::getFxEffectName (int panel, const juce::String& text) const
{
    return findItem (lastFxNames[panel == 0 ? 0 : 1], text);
}

} // namespace krelix
