// The skin's component-state store as the settings file hands it back: the store's document,
// each value read again as a document (window states are), and the store written out again.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "maquillage/InternalSettings.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    static constexpr int key = 0x0f02008d;
    static settings::SettingsManager* manager = []
    {
        // The manager belongs to the message thread: made anywhere else, each set would wait
        // in its queue for a turn of a loop that never runs, and the store would read nothing.
        juce::MessageManager::getInstance();
        auto* made = new settings::SettingsManager();
        settings::SettingDescriptor descriptor (key);
        descriptor.declareSimple ("Maquillage Internal Settings", settings::PropertyValue (juce::String()));
        made->addDescriptor (descriptor);
        return made;
    }();

    manager->setProperty (key, settings::PropertyValue (core::utf8OrLatin1Text (data, size)));

    if (manager->getProperty (key).getString() != core::utf8OrLatin1Text (data, size))
        std::abort();

    maquillage::InternalSettings store;
    store.attach (manager, key);

    if (store.getStoredBytes() > maquillage::InternalSettings::maxStoreBytes)
        std::abort();

    for (const auto* name : { "body", "browserPanel", "theme", "a" })
        if (const auto xml = store.getXmlValue (name))
            zindo::fuzz::keep (xml->getNumChildElements());

    zindo::fuzz::keep (store.toText().length());
    return 0;
}
