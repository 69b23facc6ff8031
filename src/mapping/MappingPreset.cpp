#include "mapping/MappingPreset.h"

#include "core/OutsideXml.h"

namespace mapping
{

MappingPreset::MappingPreset (const juce::String& presetName, lube::Id presetId, const juce::String& document)
    : name (presetName), id (presetId), graphDocument (document)
{
}

MappingPreset::~MappingPreset()
{
    deleteOptionEditors();
}

MappingOptionEditor* MappingPreset::getOptionEditor (int option)
{
    if (option < 0)
        return nullptr;

    const auto index = static_cast<std::size_t> (option);

    if (index >= optionEditors.size())
        optionEditors.resize (index + 1);

    if (optionEditors[index] == nullptr)
        optionEditors[index] = createOptionEditor (option);

    return optionEditors[index].get();
}

MappingOptionEditor* MappingPreset::getExistingOptionEditor (int option) const
{
    return juce::isPositiveAndBelow (option, static_cast<int> (optionEditors.size()))
               ? optionEditors[static_cast<std::size_t> (option)].get()
               : nullptr;
}

void MappingPreset::deleteOptionEditors()
{
    while (! optionEditors.empty())
        optionEditors.pop_back();
}

void MappingPreset::makePresetParameters (PresetParameters& parameters)
{
    parameters.setPreset (this);
    parameters.clearValues();
    saveOptions (parameters);
}

void MappingPreset::saveOption (int option, const juce::String& objectName, PresetParameters& parameters) const
{
    if (const auto* editor = getExistingOptionEditor (option))
    {
        KeyValueMap keyValues;
        editor->saveOptions (keyValues);
        parameters.setObjectValues (objectName, keyValues);
    }
}

void MappingPreset::loadOption (int option, const juce::String& objectName, const PresetParameters& parameters)
{
    if (auto* editor = getExistingOptionEditor (option))
        if (const auto it = parameters.getValues().find (objectName); it != parameters.getValues().end())
            editor->loadOptions (it->second);
}

//==============================================================================
void PresetParameters::setObjectValues (const juce::String& objectName, const KeyValueMap& keyValues)
{
    values.emplace (objectName, keyValues);
}

std::unique_ptr<juce::XmlElement> PresetParameters::createXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("parameters");

    for (const auto& [object, keyValues] : values)
        for (const auto& [key, value] : keyValues)
        {
            auto* parameter = element->createNewChildElement ("parameter");
            parameter->setAttribute ("object", object);
            parameter->setAttribute ("key", key);
            parameter->setAttribute ("value", value);
        }

    return element;
}

bool PresetParameters::readXml (const juce::XmlElement& element, juce::String* error)
{
    const auto fail = [error] (const juce::String& reason)
    {
        if (error != nullptr)
            *error = reason;

        return false;
    };

    const auto* parameters = element.getChildByName ("parameters");

    if (parameters == nullptr)
        return fail ("The mapping's preset has no parameters.");

    if (parameters->getNumChildElements() > maximumParameters)
        return fail ("The mapping's preset has more than " + juce::String (maximumParameters) + " parameters.");

    for (const auto* parameter : parameters->getChildWithTagNameIterator ("parameter"))
        values[parameter->getStringAttribute ("object")][parameter->getStringAttribute ("key")] =
            parameter->getStringAttribute ("value");

    return true;
}

bool PresetParameters::readXmlText (const juce::String& documentText, juce::String* error)
{
    const auto reading = core::readXml (documentText);

    if (! reading)
    {
        if (error != nullptr)
            *error = "The mapping's preset could not be read: " + reading.error;

        return false;
    }

    return readXml (*reading.root, error);
}

bool PresetParameters::operator== (const PresetParameters& other) const
{
    return getPresetName() == other.getPresetName() && getPresetId() == other.getPresetId()
           && getGraphDocument() == other.getGraphDocument() && values == other.values;
}

} // namespace mapping
