#include "midi/MidiInputs.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "trace/Traces.h"

#include <algorithm>
#include <cstring>

namespace midi
{

MidiIn::MidiIn (const juce::String& inputName, MidiInCallback* inputCallback, bool pair)
    : name (inputName), callback (inputCallback), hiRes (pair)
{
    clearPairs();
    addStandardPairs();
}

MidiIn::~MidiIn()
{
    stop();
}

bool MidiIn::start()
{
    if (device == nullptr)
    {
        auto& layer = MidiDeviceLayer::get();
        const auto identifier = layer.findInputIdentifier (name);

        if (identifier.isEmpty())
            return false;

        device = layer.openInput (identifier, this);

        if (device == nullptr)
            return false;
    }

    closing.store (false, std::memory_order_release);
    open.store (true, std::memory_order_release);
    device->start();
    return true;
}

bool MidiIn::stop()
{
    closing.store (true, std::memory_order_release);
    open.store (false, std::memory_order_release);
    device.reset();
    return true;
}

void MidiIn::clearPairs()
{
    const juce::SpinLock::ScopedLockType sl (tableLock);
    std::memset (msbValues, -1, sizeof (msbValues));
    std::memset (lsbValues, -1, sizeof (lsbValues));
    std::memset (msbOfLsb, -1, sizeof (msbOfLsb));
    std::memset (lsbOfMsb, -1, sizeof (lsbOfMsb));
    std::memset (reversed, 0, sizeof (reversed));
}

void MidiIn::addPair (int channel, int msb, int lsb, bool reverse)
{
    if (channel < 1 || channel > numChannels || msb < 0 || msb >= numControllers || lsb < 0 || lsb >= numControllers)
        return;

    const auto k = channel - 1;
    const juce::SpinLock::ScopedLockType sl (tableLock);
    msbValues[k][msb] = 0;
    lsbValues[k][lsb] = 0;
    reversed[k][msb] = reverse;
    msbOfLsb[k][lsb] = static_cast<std::int8_t> (msb);
    lsbOfMsb[k][msb] = static_cast<std::int8_t> (lsb);
}

void MidiIn::addStandardPairs()
{
    for (int channel = 1; channel <= numChannels; ++channel)
        for (int msb = 0; msb < 32; ++msb)
            addPair (channel, msb, msb + 32, false);
}

std::vector<MidiIn::Pair> MidiIn::getPairs() const
{
    std::vector<Pair> pairs;
    pairs.reserve (static_cast<std::size_t> (numChannels * numControllers));
    const juce::SpinLock::ScopedLockType sl (tableLock);

    for (int k = 0; k < numChannels; ++k)
        for (int msb = 0; msb < numControllers; ++msb)
            if (msbValues[k][msb] >= 0 && lsbOfMsb[k][msb] >= 0)
                pairs.push_back ({ k + 1, msb, lsbOfMsb[k][msb], reversed[k][msb] });

    return pairs;
}

MidiEvent MidiIn::makeEvent (const juce::MidiMessage& message)
{
    if (! message.isController())
        return { message, MidiEvent::Plain };

    const auto k = message.getChannel() - 1;
    const auto c = message.getControllerNumber() & 0x7f;
    const auto value = static_cast<std::int8_t> (message.getControllerValue() & 0x7f);
    const bool pairing = hiRes.load (std::memory_order_acquire);

    const juce::SpinLock::ScopedLockType sl (tableLock);

    if (msbValues[k][c] >= 0)
    {
        msbValues[k][c] = value;

        if (pairing && lsbOfMsb[k][c] >= 0 && ! reversed[k][c])
            return MidiEvent (message);
    }
    else if (lsbValues[k][c] >= 0)
    {
        lsbValues[k][c] = value;

        if (pairing)
        {
            const int m = msbOfLsb[k][c] >= 0 ? msbOfLsb[k][c] : 127;
            const int msbValue = reversed[k][m] || msbValues[k][m] < 0 ? 0 : msbValues[k][m];
            const auto partner = juce::MidiMessage::controllerEvent (k + 1, m, msbValue).withTimeStamp (message.getTimeStamp());
            return MidiEvent (message, MidiEvent (partner));
        }
    }

    return { message, MidiEvent::Plain };
}

void MidiIn::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (callback != nullptr)
        callback->handleEvent (this, makeEvent (message));
}

void MidiIn::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8* data, int numBytes, double timeStamp)
{
    if (callback != nullptr)
        callback->handlePartialSysex (this, data, numBytes, timeStamp);
}

//==================================================================================================
MidiInputs::Routing::~Routing()
{
    clear();
}

void MidiInputs::Routing::addListener (MidiIn* input, MidiInCallback* listener)
{
    if (input == nullptr || listener == nullptr)
        return;

    {
        const juce::ScopedLock sl (lock);

        for (const auto& entry : entries)
            if (entry.input.get() == input && entry.listener == listener)
                return;

        // After the last entry whose input name does not sort after this one.
        auto position = std::find_if (entries.begin(), entries.end(),
                                      [input] (const Entry& e) { return input->getName() < e.input->getName(); });
        entries.insert (position, Entry { core::Ref<MidiIn> (input), listener });
    }

    input->start();
}

void MidiInputs::Routing::removeListener (MidiIn* input, MidiInCallback* listener)
{
    core::Ref<MidiIn> closing;

    {
        const juce::ScopedLock sl (lock);
        const auto found = std::find_if (entries.begin(), entries.end(), [&] (const Entry& e) {
            return e.input.get() == input && e.listener == listener;
        });

        if (found == entries.end())
            return;

        entries.erase (found);

        if (std::none_of (entries.begin(), entries.end(), [input] (const Entry& e) { return e.input.get() == input; }))
        {
            input->markClosing();
            closing = input;
        }
    }

    if (closing != nullptr)
        closing->stop();
}

void MidiInputs::Routing::removeInput (MidiIn* input)
{
    core::Ref<MidiIn> removed (input);

    {
        const juce::ScopedLock sl (lock);
        input->markClosing();
        entries.erase (std::remove_if (entries.begin(), entries.end(), [input] (const Entry& e) { return e.input.get() == input; }),
                       entries.end());
    }

    input->stop();
}

void MidiInputs::Routing::clear()
{
    std::vector<Entry> removed;

    {
        const juce::ScopedLock sl (lock);

        for (auto& entry : entries)
            entry.input->markClosing();

        removed.swap (entries);
    }

    for (auto& entry : removed)
        entry.input->stop();
}

core::Ref<MidiIn> MidiInputs::Routing::findInput (const MidiIn* source) const
{
    const juce::ScopedLock sl (lock);

    for (const auto& entry : entries)
        if (entry.input.get() == source)
            return entry.input;

    return {};
}

int MidiInputs::Routing::countListeners (const MidiIn* input) const
{
    const juce::ScopedLock sl (lock);
    return static_cast<int> (std::count_if (entries.begin(), entries.end(), [input] (const Entry& e) { return e.input.get() == input; }));
}

void MidiInputs::Routing::handleEvent (MidiIn* source, const MidiEvent& event)
{
    const auto& message = event.getMessage();

    if (message.getRawDataSize() > 0 && message.getRawData()[0] == 0xfe)
        return;

    const bool system = event.isSystemMessage();
    const juce::ScopedLock sl (lock);

    if (source == nullptr || ! source->isOpen() || source->isClosing())
        return;

    for (const auto& entry : entries)
    {
        if (entry.input.get() != source)
            continue;

        if (system && entry.listener->ignoresSystemMessages())
            continue;

        entry.listener->handleEvent (source, event);
    }
}

//==================================================================================================
namespace
{
core::ProcessSingleton<MidiInputs> inputsInstance;

std::int64_t hashOf (const juce::String& name) { return name.hashCode(); }
} // namespace

MidiInputs* MidiInputs::getInstance()
{
    return inputsInstance.get ([] { return new MidiInputs(); });
}

MidiInputs* MidiInputs::getInstanceIfExists()
{
    return inputsInstance.getWithoutCreating();
}

void MidiInputs::deleteInstance()
{
    core::logStandInCall ("midi::MidiInputs::deleteInstance");
    inputsInstance.destroy();
}

MidiInputs::MidiInputs()
    : inputsPin (addOutput ("midiInputs", new mapping::StringArrayPin (this))),
      statusPin (addOutput ("status", new mapping::StringPin (this)))
{
}

MidiInputs::~MidiInputs()
{
    stopTimer();
    routing.clear();

    while (inputs.getCount() > 0)
        inputs.remove (inputs.getAt (0).get());
}

void MidiInputs::start()
{
    // The selectors call this every second: only the program's first call is the start-up's.
    if (! isTimerRunning())
        core::logStandInCall ("midi::MidiInputs::start");

    scanDevices();
    startTimer (scanIntervalMs);
}

bool MidiInputs::isIgnored (const juce::String& name) const
{
    if (ignoredNames.contains (name))
        return true;

    for (const auto& entry : ignoredNames)
        if (entry.isNotEmpty() && name.startsWith (entry) && name.replace (entry, "").trim().startsWithChar ('(')
            && name.endsWithChar (')'))
            return true;

    return false;
}

void MidiInputs::checkSystem()
{
    const bool present = MidiDeviceLayer::get().isSystemPresent();

    if (systemChecked && present == systemPresent)
        return;

    systemChecked = true;
    systemPresent = present;

    if (! present)
        trace::trace (trace::here(), noSystemText);

    statusPin->setValue (present ? juce::String() : juce::translate (noSystemText));
}

void MidiInputs::scanDevices()
{
    checkSystem();

    juce::StringArray listed;

    for (const auto& device : MidiDeviceLayer::get().getInputs())
        listed.add (device.name);

    bool changed = false;

    for (const auto& name : listed)
    {
        if (inputs.getByKey (name) != nullptr || isIgnored (name))
            continue;

        inputs.addWithKey (name, hashOf (name), new MidiIn (name, &routing, false));
        openNames.add (name);
        changed = true;
    }

    std::vector<core::Ref<MidiIn>> gone;

    for (std::size_t i = 0; i < inputs.getCount(); ++i)
        if (auto input = inputs.getAt (i); ! listed.contains (input->getName()) || isIgnored (input->getName()))
            gone.push_back (input);

    for (auto& input : gone)
    {
        inputs.remove (input.get());
        openNames.removeString (input->getName());
        routing.removeInput (input.get());
        changed = true;
    }

    if (changed)
        inputsPin->setValue (openNames);
}

void MidiInputs::ignoreDevice (const juce::String& name)
{
    core::logStandInCall ("midi::MidiInputs::ignoreDevice " + name);
    ignoredNames.add (name);

    if (inputs.getByKey (name) != nullptr)
        scanDevices();
}

bool MidiInputs::addListener (const juce::String& name, MidiInCallback* listener)
{
    auto input = inputs.getByKey (name);

    if (input == nullptr)
        return false;

    routing.addListener (input.get(), listener);
    return true;
}

void MidiInputs::removeListener (const juce::String& name, MidiInCallback* listener)
{
    if (auto input = inputs.getByKey (name))
        routing.removeListener (input.get(), listener);
}

bool MidiInputs::setHiResAndStart (const juce::String& name, bool hiRes)
{
    auto input = inputs.getByKey (name);

    if (input == nullptr)
        return false;

    input->setHiRes (hiRes);
    return input->start();
}

bool MidiInputs::stop (const juce::String& name)
{
    auto input = inputs.getByKey (name);
    return input != nullptr && input->stop();
}

core::Ref<MidiIn> MidiInputs::find (const juce::String& name) const
{
    return inputs.getByKey (name);
}

} // namespace midi
