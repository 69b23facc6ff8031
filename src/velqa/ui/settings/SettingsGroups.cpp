#include "velqa/ui/settings/SettingsGroups.h"

#include "control/ControlCenter.h"
#include "control/ControllerList.h"

#include "core/StandInLog.h"
#include "midi/MidiSetup.h"
#include "midi/MidiSetupComponent.h"
#include "velqa/ui/settings/MidiControllerBindings.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/ui/settings/AudioSettingsEditor.h"
#include "velqa/ui/settings/DisplaySettingsComponent.h"
#include "velqa/ui/settings/ExtControlSettingsComponent.h"

namespace velqa
{

AudioSettings::AudioSettings (settings::SettingsManager& settingsStore)
    : store (settingsStore)
{
    core::logStandInCall ("velqa::AudioSettings");

    if (auto* audio = AudioIO::getInstanceWithoutCreating())
    {
        devices = &audio->getDeviceManager();
        devices->addChangeListener (this);
    }
}

AudioSettings::~AudioSettings()
{
    // The device manager may be gone already, with its listener list.
    if (auto* audio = AudioIO::getInstanceWithoutCreating(); audio != nullptr && &audio->getDeviceManager() == devices)
        devices->removeChangeListener (this);
}

void AudioSettings::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! restoring)
        store.settingsModified();
}

std::unique_ptr<juce::Component> AudioSettings::createAudioPage()
{
    auto* audio = AudioIO::getInstanceWithoutCreating();

    if (audio == nullptr)
        return nullptr;

    return std::make_unique<AudioSettingsEditor> (audio->getDeviceManager(), store, AudioIO::numInputChannels,
                                                  AudioIO::numOutputChannels);
}

std::unique_ptr<juce::Component> AudioSettings::createVinylCdPage()
{
    auto* audio = AudioIO::getInstanceWithoutCreating();

    if (audio == nullptr)
        return nullptr;

    return std::make_unique<ExtControlSettingsComponent> (audio->getDeviceManager(), store);
}

void AudioSettings::storeTo (juce::PropertySet& set)
{
    if (auto* audio = AudioIO::getInstanceWithoutCreating())
        audio->getDeviceManager().storeDeviceState (set);
}

void AudioSettings::clearState (juce::PropertySet& set)
{
    set.removeValue (VelqaAudioDeviceManager::stateKey);
    set.removeValue (VelqaAudioDeviceManager::formerStateKey);
}

void AudioSettings::loadFrom (const juce::PropertySet& set)
{
    auto* audio = AudioIO::getInstanceWithoutCreating();

    if (audio == nullptr)
        return;

    auto& manager = audio->getDeviceManager();
    restoring = true;
    const auto message = manager.restoreDeviceState (set, AudioIO::numInputChannels, AudioIO::numOutputChannels);
    // The manager announces its changes asynchronously: those of the restore are heard now,
    // while they are still known as the restore's own.
    manager.dispatchPendingMessages();
    restoring = false;

    if (message.isNotEmpty())
        manager.showNotice (message);
}

KeyboardSettings::KeyboardSettings()
{
    core::logStandInCall ("velqa::KeyboardSettings");
}

std::unique_ptr<juce::Component> KeyboardSettings::createPage()
{
    return std::make_unique<KeyboardSettingsComponent>();
}

KeyboardSettingsComponent::KeyboardSettingsComponent()
{
    auto* list = control::KeyboardControllerList::getInstance();
    if (list == nullptr)
        return;

    editor = std::make_unique<control::ControllerMappingEditor> (*list);
    addAndMakeVisible (*editor);

    if (auto* centre = control::ControlCenter::getInstance())
        if (auto mapping = centre->getControllerMapping (control::ControllerMapping::keyboardKind, 0))
            editor->setEdited (mapping.get());
}

KeyboardSettingsComponent::~KeyboardSettingsComponent() = default;

void KeyboardSettingsComponent::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

MidiSettings::MidiSettings (const juce::URL& compatibleControllers, settings::SettingsManager* settingsStore)
    : controllersPage (compatibleControllers), store (settingsStore)
{
    core::logStandInCall ("velqa::MidiSettings");

    if (store != nullptr)
        if (auto* setup = midi::MidiSetup::getInstance())
        {
            setup->getChangeTrigger().addListener (this);
            following = true;
        }
}

MidiSettings::~MidiSettings()
{
    if (following)
        if (auto* setup = midi::MidiSetup::getInstanceIfExists())
            setup->getChangeTrigger().removeListener (this);
}

void MidiSettings::chipPinChanged (mapping::ChipPin*)
{
    storeMidiControllerMappings (store);
}

juce::String MidiSettings::makeHelpText (const juce::URL& page)
{
    return juce::translate ("Or check device compatibility list on ") + page.getDomain() + ".";
}

std::unique_ptr<juce::Component> MidiSettings::createPage (int variant)
{
    if (variant != 0)
        return nullptr;

    auto view = std::make_unique<midi::MidiSetupComponent>();
    view->setLink (makeHelpText (controllersPage), controllersPage);
    return view;
}

DisplaySettings::DisplaySettings (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    core::logStandInCall ("velqa::DisplaySettings");
}

std::unique_ptr<juce::Component> DisplaySettings::createPage() { return std::make_unique<DisplaySettingsComponent> (store); }

} // namespace velqa
