#include "maquillage/InternalSettings.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/SkinXml.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"

namespace maquillage
{

namespace
{
size_t entryBytes (const juce::String& key, const juce::String& value)
{
    return key.getNumBytesAsUTF8() + value.getNumBytesAsUTF8();
}
} // namespace

void InternalSettings::attach (settings::SettingsManager* manager, int key)
{
    settingsManager = manager;
    settingKey = key;
    load();
}

void InternalSettings::detach()
{
    settingsManager = nullptr;
    settingKey = -1;
}

void InternalSettings::load()
{
    if (settingsManager == nullptr || ! settingsManager->hasProperty (settingKey))
        return;

    const auto text = settingsManager->getProperty (settingKey).getString();

    if (text.isEmpty())
        return;

    values.clear();
    storedBytes = 0;

    // The text comes back from the settings file: it is read as outside XML.
    const auto xml = parseSkinXml (text);

    if (xml == nullptr)
        return;

    for (const auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
        if (entry->hasAttribute ("name") && entry->hasAttribute ("val"))
            setValue (entry->getStringAttribute ("name"), entry->getStringAttribute ("val"));
}

void InternalSettings::save (const juce::Array<LayoutComponent*>& persistentComponents)
{
    if (settingsManager == nullptr)
        return;

    for (auto* component : persistentComponents)
        if (component != nullptr)
        {
            const auto state = component->saveWindowState();
            setValue (component->getContentName(), state);
        }

    if (settingsManager->hasProperty (settingKey))
        settingsManager->setProperty (settingKey, settings::PropertyValue (toText()));
}

juce::String InternalSettings::toText() const
{
    const auto xml = values.createXml (rootElementName);
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return xml->toString (format);
}

void InternalSettings::setValue (const juce::String& key, const juce::String& value)
{
    if (key.isEmpty() || value.isEmpty())
        return;

    const auto newBytes = entryBytes (key, value);

    if (value.getNumBytesAsUTF8() > maxValueBytes)
        return;

    const auto& all = values.getAllProperties();
    const int index = all.getAllKeys().indexOf (key, false);
    const auto oldBytes = index >= 0 ? entryBytes (key, all.getAllValues()[index]) : (size_t) 0;

    if (storedBytes - oldBytes + newBytes > maxStoreBytes)
        return;

    values.setValue (key, value);
    storedBytes = storedBytes - oldBytes + newBytes;
}

juce::String InternalSettings::getValue (const juce::String& key) const
{
    return values.getValue (key);
}

std::unique_ptr<juce::XmlElement> InternalSettings::getXmlValue (const juce::String& key) const
{
    const auto text = getValue (key);
    return text.isEmpty() ? nullptr : parseSkinXml (text);
}

} // namespace maquillage
