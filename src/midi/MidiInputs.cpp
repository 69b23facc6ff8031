#include "midi/MidiInputs.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace midi
{

namespace
{
core::ProcessSingleton<MidiInputs> instance;
} // namespace

MidiInputs* MidiInputs::getInstance()
{
    return instance.get ([] { return new MidiInputs(); });
}

void MidiInputs::deleteInstance()
{
    core::logStandInCall ("midi::MidiInputs::deleteInstance");
    instance.destroy();
}

MidiInputs::MidiInputs() = default;

MidiInputs::~MidiInputs()
{
    stopTimer();
}

void MidiInputs::registerDeviceName (const juce::String& name)
{
    core::logStandInCall ("midi::MidiInputs::registerDeviceName " + name);
    deviceNames.addIfNotAlreadyThere (name);
    rescan();
}

void MidiInputs::startPolling()
{
    core::logStandInCall ("midi::MidiInputs::startPolling");
    rescan();
    startTimer (pollingIntervalMs);
}

void MidiInputs::rescan()
{
    ++rescans;
}

void MidiInputs::timerCallback()
{
    rescan();
}

} // namespace midi
