#include "velqa/ui/settings/KeyboardControllerMapping.h"

#include "control/ControlCenter.h"
#include "control/ControllerList.h"
#include "core/StandInLog.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

namespace velqa
{

namespace
{
core::Ref<KeyboardControllerMapping>& keyboardMapping()
{
    static core::Ref<KeyboardControllerMapping> mapping;
    return mapping;
}
} // namespace

KeyboardControllerMapping::KeyboardControllerMapping (control::ControlCenter* controlCenter,
                                                      const control::AliasTranslator* translator,
                                                      settings::SettingsManager* settingsStore)
    : control::KeyboardControllerMapping (controlCenter, translator, getKeyboardPresetRegistry()),
      centre (controlCenter),
      store (settingsStore)
{
}

void KeyboardControllerMapping::controllerChanging()
{
    if (store == nullptr || centre == nullptr || centre->countControllerMappings (keyboardKind) == 0)
        return;

    const auto controller = getController();
    const auto id = controller != nullptr ? controller->getId() : 0u;
    const settings::ControllerMappingPropertyValue value ({}, {}, static_cast<int> (id), false, false, false);
    store->setProperty (BrelvoxSettingsProvider::Key::keyboardControllerMapping, settings::PropertyValue (value));
}

std::uint32_t getStoredKeyboardControllerId (settings::SettingsManager* store)
{
    if (store == nullptr || ! store->hasProperty (BrelvoxSettingsProvider::Key::keyboardControllerMapping))
        return 0;

    const auto& value = store->getProperty (BrelvoxSettingsProvider::Key::keyboardControllerMapping);
    const auto* mapping = value.getCustomAs<settings::ControllerMappingPropertyValue>();
    return mapping != nullptr ? static_cast<std::uint32_t> (mapping->getControllerId()) : 0u;
}

KeyboardControllerMapping* getKeyboardControllerMapping()
{
    return keyboardMapping().get();
}

void restoreKeyboardControllerMapping (control::AliasTranslator* translator, settings::SettingsManager* store)
{
    auto* centre = control::ControlCenter::getInstance();
    const auto stored = getStoredKeyboardControllerId (store);

    auto& mapping = keyboardMapping();
    if (mapping == nullptr)
        mapping = new KeyboardControllerMapping (centre, translator, store);

    control::Controller* chosen = nullptr;
    if (auto* list = control::KeyboardControllerList::getInstance())
    {
        if (stored != 0)
            chosen = list->findById (stored);

        // A stored controller whose file is gone falls back to the first one.
        if (chosen == nullptr && list->getNumControllers (false) > 0)
            chosen = list->getController (0);
    }

    mapping->setController (chosen);

    if (centre == nullptr || centre->getControllerMapping (control::ControllerMapping::keyboardKind, 0) == mapping)
        return;

    // The keyboard mapping is the centre's first keyboard mapping.
    juce::Array<core::Ref<control::ControllerMapping>> others;

    for (const int kind : { control::ControllerMapping::keyboardKind, control::ControllerMapping::midiKind })
        for (int index = 0; index < centre->countControllerMappings (kind); ++index)
            if (auto other = centre->getControllerMapping (kind, index); other != nullptr && other != mapping)
                others.add (other);

    centre->removeAllControllerMappings();
    centre->addControllerMapping (core::Ref<control::ControllerMapping> (mapping.get()));

    for (const auto& other : others)
        centre->addControllerMapping (other);
}

void reattachKeyboardController (settings::SettingsManager* store)
{
    auto* list = control::KeyboardControllerList::getInstance();
    auto* centre = control::ControlCenter::getInstance();
    if (list == nullptr || centre == nullptr || list->getNumControllers (false) == 0)
        return;

    const auto stored = getStoredKeyboardControllerId (store);
    if (stored != 0 && list->findById (stored) != nullptr)
        return;

    if (auto mapping = centre->getControllerMapping (control::ControllerMapping::keyboardKind, 0))
        mapping->setController (list->getController (0));
}

void releaseKeyboardControllerMapping()
{
    auto& mapping = keyboardMapping();
    if (mapping == nullptr)
        return;

    if (auto* centre = control::ControlCenter::getInstance();
        centre != nullptr && centre->getControllerMapping (control::ControllerMapping::keyboardKind, 0) == mapping)
    {
        juce::Array<core::Ref<control::ControllerMapping>> others;
        for (const int kind : { control::ControllerMapping::keyboardKind, control::ControllerMapping::midiKind })
            for (int index = 0; index < centre->countControllerMappings (kind); ++index)
                if (auto other = centre->getControllerMapping (kind, index); other != nullptr && other != mapping)
                    others.add (other);

        centre->removeAllControllerMappings();
        for (const auto& other : others)
            centre->addControllerMapping (other);
    }

    // Its last edit reaches the controller's document before the mapping goes.
    mapping->flushWriteBack();
    mapping = nullptr;
}

void resolveKeyboardPending (int state)
{
    if (auto& mapping = keyboardMapping(); mapping != nullptr)
        mapping->resolvePending (state);
}


} // namespace velqa
