#include "velqa/core/plugin/PluginSettingsManager.h"

namespace velqa
{

void PluginSettingsManager::readFrom (const juce::XmlElement& element)
{
    juce::PropertySet values;
    values.restoreFromXml (element);
    loadFrom (values);
    notifyAllSettings();
}

std::unique_ptr<juce::XmlElement> PluginSettingsManager::writeElement()
{
    juce::PropertySet values;
    storeTo (values);
    return values.createXml ("PROPERTIES");
}

} // namespace velqa
