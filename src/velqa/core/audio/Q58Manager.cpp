#include "velqa/core/audio/Q58Manager.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/Q58.h"

namespace velqa
{

namespace
{
core::ProcessSingleton<Q58Manager> instance;

enum Key : int
{
    inputPreampLeft = static_cast<int> (0xff020006),
    inputPreampRight = static_cast<int> (0xff020007),
    controlMediaLeft = static_cast<int> (0xff020032),
    controlMediaRight = static_cast<int> (0xff020033),
    inputLevelLeft = static_cast<int> (0xff020034),
    inputLevelRight = static_cast<int> (0xff020035)
};

int readInt (settings::SettingsManager& store, int key)
{
    if (! store.hasProperty (key))
        return 0;

    const auto& value = store.getProperty (key);
    return value.isInt() ? value.getInt() : 0;
}
} // namespace

Q58Manager* Q58Manager::getInstance()
{
    return instance.get ([] { return new Q58Manager(); });
}

void Q58Manager::deleteInstance()
{
    core::logStandInCall ("velqa::Q58Manager::deleteInstance");
    instance.destroy();
}

Q58Manager::Q58Manager()
{
    core::logStandInCall ("velqa::Q58Manager::getInstance");

    if (auto* card = Q58::getInstance())
        card->addChangeListener (this);
}

Q58Manager::~Q58Manager()
{
    if (auto* card = Q58::getInstanceWithoutCreating())
        card->removeChangeListener (this);

    instance.forget (this);
}

int Q58Manager::preampGainFor (int status) noexcept
{
    return status == 0 ? 3 : status == 1 ? 40 : 0;
}

void Q58Manager::arm (bool on)
{
    core::logStandInCall ("velqa::Q58Manager::arm " + juce::String (on ? "true" : "false"));
    armed = on;

    if (auto* card = Q58::getInstanceWithoutCreating(); on && card != nullptr && card->isConnected())
        changeListenerCallback (card);
}

void Q58Manager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* audio = AudioIO::getInstanceWithoutCreating();
    auto* device = audio != nullptr ? audio->getDeviceManager().getCurrentAudioDevice() : nullptr;

    if (! armed || device == nullptr)
        return;

    auto* card = Q58::getInstanceWithoutCreating();

    if (card != nullptr && settingsStore != nullptr && device->getName().containsIgnoreCase ("Q58")
        && getPresetList().contains (device->getName(), device->getTypeName()) && card->isConnected())
    {
        auto& store = *settingsStore;
        const int left = card->getInputStatus (0), right = card->getInputStatus (1);
        store.setProperty (inputPreampLeft, settings::PropertyValue (preampGainFor (left)));
        store.setProperty (inputPreampRight, settings::PropertyValue (preampGainFor (right)));

        const int mediaLeft = readInt (store, controlMediaLeft), mediaRight = readInt (store, controlMediaRight);
        store.setProperty (inputLevelLeft, settings::PropertyValue ((mediaLeft == 0 || mediaLeft == 2) && left != 0 ? 1 : 0));
        store.setProperty (inputLevelRight, settings::PropertyValue ((mediaRight == 0 || mediaRight == 2) && right != 0 ? 1 : 0));
    }

    armed = false;
}

} // namespace velqa
