#include "velqa/ui/desk/AutoCrossFader.h"

#include "control/ControlAddress.h"
#include "control/ControlValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/ControlDispatch.h"

#include <mutex>

namespace velqa
{

namespace
{
struct ProgramWideFader
{
    std::mutex lock;
    AutoCrossFader* fader = nullptr;
    bool creating = false;
};

ProgramWideFader& programWide()
{
    static ProgramWideFader instance;
    return instance;
}
} // namespace

AutoCrossFader* AutoCrossFader::getInstance (settings::SettingsManager* settingsStore)
{
    auto& shared = programWide();
    {
        const std::lock_guard<std::mutex> guard (shared.lock);

        if (shared.fader != nullptr || shared.creating)
            return shared.fader;

        shared.creating = true;
    }

    // Made outside the lock: its construction reaches the mixer and the settings.
    auto* made = new AutoCrossFader (settingsStore);
    const std::lock_guard<std::mutex> guard (shared.lock);
    shared.fader = made;
    shared.creating = false;
    return made;
}

AutoCrossFader* AutoCrossFader::getInstanceWithoutCreating()
{
    auto& shared = programWide();
    const std::lock_guard<std::mutex> guard (shared.lock);
    return shared.fader;
}

void AutoCrossFader::deleteInstance()
{
    AutoCrossFader* gone = nullptr;
    {
        auto& shared = programWide();
        const std::lock_guard<std::mutex> guard (shared.lock);
        std::swap (gone, shared.fader);
    }

    delete gone;
}

AutoCrossFader::AutoCrossFader (settings::SettingsManager* settingsStore) : store (settingsStore)
{
    if (auto* autoPlay = vmod::AutoPlayController::getInstance())
    {
        autoPlay->setSettingsManager (store);
        autoPlay->setMixDurationSettingKey (fadeTimeSetting);
    }
    mixer.addListener (this);
    mixer.setValue (getMixerRef());
    listenToMixer();

    if (store != nullptr)
    {
        auto& value = store->getProperty (fadeTimeSetting);
        value.addListener (this);
        propertyValueChanged (&value);
    }
}

AutoCrossFader::~AutoCrossFader()
{
    {
        auto& shared = programWide();
        const std::lock_guard<std::mutex> guard (shared.lock);

        if (shared.fader == this)
            shared.fader = nullptr;
    }

    if (getSessionState().autoCrossFader == this)
        getSessionState().autoCrossFader = nullptr;

    if (store != nullptr)
        store->getProperty (fadeTimeSetting).removeListener (this);

    // The automatic player outlives the fader: it must not keep listening to a store that may go
    // before the next fader gives it another one.
    if (auto* autoPlay = vmod::AutoPlayController::getInstanceWithoutCreating())
        autoPlay->setSettingsManager (nullptr);

    if (connected)
    {
        fader.position.removeListener (this);
        fader.finished.removeListener (this);
    }

    mixer.removeListener (this);

    if (listenedMixer != nullptr)
        listenedMixer->removeMixerListener (this);
}

void AutoCrossFader::listenToMixer()
{
    auto now = mixer.getValue();

    if (now.get() == listenedMixer.get())
        return;

    if (listenedMixer != nullptr)
        listenedMixer->removeMixerListener (this);

    listenedMixer = now;

    if (listenedMixer != nullptr)
        listenedMixer->addMixerListener (this);
}

void AutoCrossFader::start (bool rightwards, double fadeTimeMs)
{
    lastDirection = rightwards ? towardsRight : towardsLeft;
    auto* target = mixer.getPointer();
    const double from = target != nullptr ? juce::jlimit (0.0, 1.0, target->getCrossfader()) : 0.0;

    if (! connected)
    {
        fader.position.addListener (this);
        fader.position.setValue ((float) from);
        fader.finished.addListener (this);
        connected = true;
    }
    else if (running)
    {
        // The new sweep replaces the running one, from where the crossfader stands.
        fader.stop.trigger();
    }

    fadeTime = fadeTimeMs;
    cancelled = false;
    fader.direction.setValue (rightwards);
    fader.startPosition.setValue ((float) from);
    running = true;

    const double distance = rightwards ? 1.0 - from : from;
    fader.sweepTime.setValue ((int) (juce::jmax (0.0, fadeTime) * distance));
    fader.start.trigger();
}

void AutoCrossFader::stop()
{
    fader.stop.trigger();
    running = false;
}

void AutoCrossFader::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &mixer)
    {
        listenToMixer();
        return;
    }

    if (port == &fader.finished)
    {
        running = false;
        return;
    }

    if (port != &fader.position || cancelled)
        return;

    if (auto* target = mixer.getPointer())
    {
        const juce::ScopedValueSetter<bool> ownMove (applying, true);
        target->setCrossfader ((double) fader.position.getValue());
    }
}

void AutoCrossFader::mixerChanged (vmod::Mixer*)
{
    if (! connected || ! running || applying)
        return;

    // The DJ took the crossfader: the sweep ends where it is.
    cancelled = true;
    fader.finished.trigger();
    fader.stop.trigger();
}

void AutoCrossFader::propertyValueChanged (settings::PropertyValue* value)
{
    const control::ControlAddress address (control::ControlAddress::tracker, 1, fadeTimeControl);
    dispatchControlValue (address, control::ControlValue::makeInteger (value->getInt()), false);
}

} // namespace velqa
