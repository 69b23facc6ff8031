#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Id.h"
#include "mapping/OptionEditors.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace mapping
{

class PresetParameters;

/** How a controller event drives a control (a held button, a toggle, a fader with take-over):
    a name, an identifier handed out by its controller kind's registry, the chip graph of its
    circuit as a graph document of the plug-in "mapped", and its options. The option editors
    are created on demand, shared by every mapping of the preset, and kept until
    deleteOptionEditors.

    Reference counted; message thread only. */
class MappingPreset : public core::RefCounted
{
public:
    MappingPreset (const juce::String& name, lube::Id id, const juce::String& graphDocument);
    ~MappingPreset() override;

    virtual bool isSequencePreset() const { return false; }
    virtual bool suitsControl (const juce::String&) const { return false; }
    virtual int getNumEvents() const { return 0; }
    virtual juce::String getEventName (int) const { return {}; }
    virtual int getEventKind() const = 0;
    virtual int getValueKind() const = 0;
    virtual int getNumOptions() const = 0;
    /** Writes the values of the existing option editors into the parameters. */
    virtual void saveOptions (PresetParameters& parameters) = 0;
    /** Sets the existing option editors from the parameters. */
    virtual void loadOptions (const PresetParameters& parameters) = 0;
    /** A new editor for the option, or null. */
    virtual std::unique_ptr<MappingOptionEditor> createOptionEditor (int option) = 0;

    const juce::String& getName() const noexcept { return name; }
    lube::Id getId() const noexcept { return id; }
    const juce::String& getGraphDocument() const noexcept { return graphDocument; }

    /** The cached editor, created when its entry is empty (the list grows as needed). Null only
        for an option the preset has no editor for. */
    MappingOptionEditor* getOptionEditor (int option);
    /** The cached editor, or null without creating one. */
    MappingOptionEditor* getExistingOptionEditor (int option) const;
    int getNumOptionEditorEntries() const noexcept { return static_cast<int> (optionEditors.size()); }
    /** Deletes the cached editors, last first. */
    void deleteOptionEditors();

    /** The parameters a new mapping of this preset gets: this preset, with what its option
        editors hold now. */
    void makePresetParameters (PresetParameters& parameters);

protected:
    /** For saveOptions and loadOptions: the option's map, when its editor exists. */
    void saveOption (int option, const juce::String& objectName, PresetParameters& parameters) const;
    void loadOption (int option, const juce::String& objectName, const PresetParameters& parameters);

private:
    juce::String name;
    lube::Id id;
    juce::String graphDocument;
    std::vector<std::unique_ptr<MappingOptionEditor>> optionEditors;

    JUCE_DECLARE_NON_COPYABLE (MappingPreset)
};

/** What a mapping keeps of its preset: the preset chosen and the option values, by chip
    object name and pin name. Written as

        <parameters>
          <parameter object="metronom" key="Repeat Time" value="100"/>
        </parameters>

    A plain value. */
class PresetParameters
{
public:
    using Values = std::map<juce::String, KeyValueMap>;

    /** A mapping file holds a few dozen values per mapping; more is a damaged file. */
    static constexpr int maximumParameters = 4096;

    PresetParameters() = default;
    explicit PresetParameters (MappingPreset* preset) : preset (preset) {}

    MappingPreset* getPreset() const noexcept { return preset.get(); }
    void setPreset (MappingPreset* newPreset) { preset = newPreset; }
    juce::String getPresetName() const { return preset != nullptr ? preset->getName() : juce::String(); }
    lube::Id getPresetId() const noexcept { return preset != nullptr ? preset->getId() : lube::Id(); }
    juce::String getGraphDocument() const { return preset != nullptr ? preset->getGraphDocument() : juce::String(); }

    /** Adds the map of an object that holds none yet; an object already present keeps its map. */
    void setObjectValues (const juce::String& objectName, const KeyValueMap& keyValues);
    /** The map of the object, created empty when absent. */
    KeyValueMap& getObjectValues (const juce::String& objectName) { return values[objectName]; }
    bool hasObject (const juce::String& objectName) const { return values.count (objectName) != 0; }
    const Values& getValues() const noexcept { return values; }
    void clearValues() { values.clear(); }

    /** A new "parameters" element: objects in name order, keys in key order. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    /** Reads the "parameters" child of the element (a mapping's "preset" element, read through
        the checked XML reader): each "parameter" sets its object's key, a later one replacing
        an earlier one; values not named stay. False, with the reason in error when asked, when
        there is no such child or it holds more than maximumParameters entries (then nothing
        is changed). */
    bool readXml (const juce::XmlElement& element, juce::String* error = nullptr);

    /** The same for a whole document from outside, whose root contains the "parameters". */
    bool readXmlText (const juce::String& documentText, juce::String* error = nullptr);

    /** Same preset name, identifier and graph document, and the same values. */
    bool operator== (const PresetParameters& other) const;
    bool operator!= (const PresetParameters& other) const { return ! (*this == other); }

private:
    core::Ref<MappingPreset> preset;
    Values values;
};

} // namespace mapping
