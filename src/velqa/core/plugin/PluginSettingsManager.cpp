#include "velqa/core/plugin/PluginSettingsManager.h"

#include "core/OutsideText.h"
#include "core/OutsideXml.h"
#include "trace/Traces.h"

#include <cmath>
#include <map>
#include <optional>

namespace velqa
{

namespace
{
const char* const rootName = "PLUGINSETTINGS";
const char* const settingName = "SETTING";
const char* const olderRootName = "PROPERTIES";

bool isWholeNumber (const juce::String& text)
{
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    return digits.isNotEmpty() && digits.length() <= 10 && digits.containsOnly ("0123456789");
}

/** The value of the text for a setting of the default's kind; nothing when it does not fit. */
std::optional<settings::PropertyValue> valueFromText (const settings::PropertyValue& defaultValue, int key,
                                                      const juce::String& text,
                                                      const PluginSettingsManager::RangeLookup& ranges)
{
    using settings::PropertyValue;

    if (defaultValue.isBool())
    {
        if (text == "1" || text == "true")
            return PropertyValue (true);
        if (text == "0" || text == "false")
            return PropertyValue (false);
        return std::nullopt;
    }

    if (defaultValue.isInt())
    {
        if (! isWholeNumber (text))
            return std::nullopt;

        const auto wide = text.getLargeIntValue();
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            return std::nullopt;

        const int value = static_cast<int> (wide);
        int minimum = 0, maximum = 0;
        if (ranges != nullptr && ranges (key, minimum, maximum) && minimum < maximum
            && (value < minimum || value > maximum))
            return std::nullopt;

        return PropertyValue (value);
    }

    if (defaultValue.isDouble())
    {
        const double value = core::doubleFromText (text);
        if (text.trim().isEmpty() || ! std::isfinite (value))
            return std::nullopt;
        return PropertyValue (value);
    }

    if (defaultValue.isString())
        return PropertyValue (text);

    return std::nullopt;
}

juce::String textOf (const settings::PropertyValue& value)
{
    if (value.isBool())
        return value.getBool() ? "1" : "0";
    if (value.isInt())
        return juce::String (value.getInt());
    if (value.isDouble())
        return juce::String (value.getDouble(), 17);
    if (value.isString())
        return value.getString();
    return {};
}
} // namespace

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

bool PluginSettingsManager::readText (const juce::String& text, const RangeLookup& ranges, bool* olderFormRead)
{
    if (olderFormRead != nullptr)
        *olderFormRead = false;

    // Every setting starts from its default, so nothing of an earlier text or a refused one
    // stays.
    forEachDescriptor ([this] (settings::SettingDescriptor& descriptor) {
        if (descriptor.isPersistent())
            resetProperty (descriptor.getKey());
    });

    if (text.isEmpty())
    {
        notifyAllSettings();
        return false;
    }

    core::XmlLimits limits;
    limits.maximumBytes = maximumTextBytes;
    auto reading = core::readXml (text, limits);

    const bool newer = reading && reading.root->hasTagName (rootName);
    const bool older = reading && reading.root->hasTagName (olderRootName);

    if (! newer && ! older)
    {
        trace::trace ("Plug-in settings", "stored settings not read ("
                                              + (reading ? "root " + reading.root->getTagName() : reading.error)
                                              + "): defaults used");
        notifyAllSettings();
        return false;
    }

    // The stored texts by key: the newer form names the key, the older one the setting's name.
    std::map<int, juce::String> stored;
    std::map<juce::String, int> keysByName;
    forEachDescriptor ([&keysByName] (settings::SettingDescriptor& descriptor) {
        keysByName[descriptor.getName()] = descriptor.getKey();
    });

    for (auto* child : reading.root->getChildIterator())
    {
        if (newer && child->hasTagName (settingName))
        {
            const auto keyText = child->getStringAttribute ("id");
            if (keyText.startsWithIgnoreCase ("0x") && keyText.length() <= 10
                && keyText.substring (2).containsOnly ("0123456789abcdefABCDEF") && keyText.length() > 2)
                stored[keyText.substring (2).getHexValue32()] = child->getStringAttribute ("value");
        }
        else if (older && child->hasTagName ("VALUE"))
        {
            const auto found = keysByName.find (child->getStringAttribute ("name"));
            if (found != keysByName.end())
                stored[found->second] = child->getStringAttribute ("val");
        }
    }

    forEachDescriptor ([&] (settings::SettingDescriptor& descriptor) {
        const auto entry = stored.find (descriptor.getKey());
        if (! descriptor.isPersistent() || entry == stored.end())
            return;

        if (auto value = valueFromText (descriptor.getDefaultValue(), descriptor.getKey(), entry->second, ranges))
            descriptor.assignIfDifferent (*value);
    });

    if (olderFormRead != nullptr)
        *olderFormRead = older;

    notifyAllSettings();
    return true;
}

juce::String PluginSettingsManager::writeText()
{
    juce::XmlElement root (rootName);

    forEachDescriptor ([&root] (settings::SettingDescriptor& descriptor) {
        if (! descriptor.isPersistent() || ! descriptor.getCurrentValue().hasValue())
            return;

        auto* setting = root.createNewChildElement (settingName);
        setting->setAttribute ("id", "0x" + juce::String::toHexString (descriptor.getKey()));
        setting->setAttribute ("value", textOf (descriptor.getCurrentValue()));
    });

    // JUCE's format: the header with "UTF-8", no document type, lines wrapped at 60.
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    return root.toString (format);
}

} // namespace velqa
