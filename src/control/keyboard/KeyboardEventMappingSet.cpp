#include "control/keyboard/KeyboardEventMappingSet.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "control/PresetInstance.h"
#include "mapped/Plugin.h"

#include <algorithm>

namespace control
{

KeyboardMappingCircuit::KeyboardMappingCircuit (CommandSink::Callback commandCallback, void* data,
                                                const KeyboardPresetRegistry& presetRegistry)
    : callback (commandCallback), callbackData (data), presets (presetRegistry)
{
}

KeyboardMappingCircuit::~KeyboardMappingCircuit()
{
    clear();
}

std::unique_ptr<mapping::PresetInstance> KeyboardMappingCircuit::build (const KeyboardEvent& key, const ControlCommand& command,
                                                                        const mapping::PresetParameters& parameters)
{
    auto instance = std::make_unique<mapping::PresetInstance> (parameters, &mapped::getPlugin());
    auto* source = dynamic_cast<KeyboardEventSource*> (instance->getChip ("event"));

    if (! instance->hasGraph() || source == nullptr)
        return nullptr;

    source->setPrototypeEvent (key);
    instance->setCommand (command);
    instance->connectCallback (callback, callbackData);
    return instance;
}

bool KeyboardMappingCircuit::add (const KeyboardEvent& key, const ControlCommand& command, int index,
                                  const mapping::PresetParameters& parameters)
{
    if (! key.isValid())
        return false;

    auto instance = build (key, command, parameters);
    if (instance == nullptr)
        return false;

    const auto id = key.getEventId();
    removeKey (id);
    table[id] = Entry { std::move (instance), key, command };

    auto& keys = keyLists[command.getAddress()];
    if (index < 0 || index >= static_cast<int> (keys.size()))
        keys.push_back (id);
    else
        keys.insert (keys.begin() + index, id);

    return true;
}

void KeyboardMappingCircuit::removeKey (std::int32_t keyId)
{
    auto found = table.find (keyId);
    if (found == table.end())
        return;

    found->second.instance->disconnectCallback();

    if (auto list = keyLists.find (found->second.command.getAddress()); list != keyLists.end())
    {
        auto& keys = list->second;
        keys.erase (std::remove (keys.begin(), keys.end(), keyId), keys.end());
        if (keys.empty())
            keyLists.erase (list);
    }

    table.erase (found);
}

void KeyboardMappingCircuit::remove (const ControlAddress& address, int index)
{
    if (const auto key = keyAt (address, index); key != 0)
        removeKey (key);
}

void KeyboardMappingCircuit::clear()
{
    for (auto& [id, entry] : table)
        entry.instance->disconnectCallback();

    table.clear();
    keyLists.clear();
    pending.clear();
}

void KeyboardMappingCircuit::setPreset (std::int32_t keyId, const mapping::PresetParameters& parameters)
{
    auto found = table.find (keyId);
    if (found == table.end() || parameters.getPreset() == nullptr)
        return;

    auto& entry = found->second;

    if (parameters.getPresetName() == entry.instance->getPresetParameters().getPresetName())
    {
        entry.instance->applyValues (parameters);
        return;
    }

    auto replacement = build (entry.key, entry.command, parameters);
    if (replacement == nullptr)
        return;

    replacement->setName (entry.instance->getName());
    entry.instance->disconnectCallback();
    entry.instance = std::move (replacement);
}

std::int32_t KeyboardMappingCircuit::keyAt (const ControlAddress& address, int index) const
{
    const auto list = keyLists.find (address);
    if (list == keyLists.end() || list->second.empty())
        return 0;

    const auto& keys = list->second;
    if (index < 0)
        return keys.back();

    return index < static_cast<int> (keys.size()) ? keys[static_cast<std::size_t> (index)] : 0;
}

int KeyboardMappingCircuit::countKeys (const ControlAddress& address) const
{
    const auto list = keyLists.find (address);
    return list != keyLists.end() ? static_cast<int> (list->second.size()) : 0;
}

int KeyboardMappingCircuit::indexOfKey (std::int32_t keyId) const
{
    const auto* command = findCommand (keyId);
    if (command == nullptr)
        return -1;

    const auto list = keyLists.find (command->getAddress());
    if (list == keyLists.end())
        return -1;

    const auto& keys = list->second;
    const auto at = std::find (keys.begin(), keys.end(), keyId);
    return at != keys.end() ? static_cast<int> (at - keys.begin()) : -1;
}

mapping::PresetInstance* KeyboardMappingCircuit::findInstance (std::int32_t keyId) const
{
    const auto found = table.find (keyId);
    return found != table.end() ? found->second.instance.get() : nullptr;
}

const KeyboardEvent* KeyboardMappingCircuit::findKey (std::int32_t keyId) const
{
    const auto found = table.find (keyId);
    return found != table.end() ? &found->second.key : nullptr;
}

const ControlCommand* KeyboardMappingCircuit::findCommand (std::int32_t keyId) const
{
    const auto found = table.find (keyId);
    return found != table.end() ? &found->second.command : nullptr;
}

void KeyboardMappingCircuit::handle (const KeyboardEvent& event)
{
    if (auto* instance = findInstance (event.getEventId()))
        if (auto* source = dynamic_cast<KeyboardEventSource*> (instance->getChip ("event")))
            source->setInputEvent (event);
}

KeyboardMappingCircuit::Reading KeyboardMappingCircuit::tryAdd (const juce::String& name, const juce::String& controlText,
                                                                const juce::XmlElement* presetElement, const KeyboardEvent& key,
                                                                const AliasTranslator* aliases, const ControlCenter* centre)
{
    ControlAddress address;
    bool resolved = aliases != nullptr && aliases->getAddressForAlias (controlText, address);

    // Canonical address texts ("@ctl[...]") need no alias.
    if (! resolved && controlText.startsWithChar ('@'))
        resolved = address.parse (controlText);

    if (! resolved || address == ControlAddress())
        return Reading::unresolved;

    ControlDescription description;
    if (centre == nullptr || ! centre->describe (address, description) || (description.direction & ControlDescription::input) == 0)
        return Reading::skipped;

    if (presetElement == nullptr)
        return Reading::skipped;

    mapping::PresetParameters parameters;
    if (! parameters.readXml (*presetElement))
        return Reading::skipped;

    const auto preset = presets.getByKey (presetElement->getStringAttribute ("name").trim());
    if (preset == nullptr)
        return Reading::skipped;

    parameters.setPreset (preset.get());

    if (! add (key, ControlCommand (address, ControlAction()), -1, parameters))
        return Reading::skipped;

    findInstance (key.getEventId())->setName (name);
    return Reading::added;
}

void KeyboardMappingCircuit::read (const juce::XmlElement& inputMappings, const AliasTranslator* aliases, const ControlCenter* centre)
{
    for (const auto* element : inputMappings.getChildWithTagNameIterator ("mapping"))
    {
        KeyboardEvent key;
        const auto* keyboard = element->getChildByName ("keyboard");
        if (keyboard == nullptr || ! key.loadFromXml (*keyboard))
            continue;

        const auto name = element->getStringAttribute ("name").trim();
        const auto controlText = element->getStringAttribute ("control").trim();
        const auto* presetElement = element->getChildByName ("preset");

        if (tryAdd (name, controlText, presetElement, key, aliases, centre) == Reading::unresolved)
        {
            Pending entry;
            entry.name = name;
            entry.controlText = controlText;
            if (presetElement != nullptr)
                entry.preset = std::make_unique<juce::XmlElement> (*presetElement);
            entry.key = key;
            pending.push_back (std::move (entry));
        }
    }
}

void KeyboardMappingCircuit::resolvePending (const AliasTranslator* aliases, const ControlCenter* centre, int state)
{
    for (auto& entry : pending)
        if (entry.state == -1 && tryAdd (entry.name, entry.controlText, entry.preset.get(), entry.key, aliases, centre) == Reading::added)
            entry.state = state;
}

std::unique_ptr<juce::XmlElement> KeyboardMappingCircuit::write (const AliasTranslator* aliases) const
{
    auto root = std::make_unique<juce::XmlElement> ("input-mappings");

    auto writeOne = [&root] (const juce::String& name, const KeyboardEvent& key, const juce::String& control,
                             std::unique_ptr<juce::XmlElement> preset) {
        auto* mapping = root->createNewChildElement ("mapping");
        if (name.isNotEmpty())
            mapping->setAttribute ("name", name);
        mapping->addChildElement (key.createXml().release());
        mapping->setAttribute ("control", control);
        if (preset != nullptr)
            mapping->addChildElement (preset.release());
    };

    // Pending entries go back where their key would sort, after a mapping of the same key.
    std::vector<const Pending*> waiting;
    for (const auto& entry : pending)
        if (entry.state == -1)
            waiting.push_back (&entry);
    std::stable_sort (waiting.begin(), waiting.end(),
                      [] (const Pending* a, const Pending* b) { return a->key.getEventId() < b->key.getEventId(); });
    auto next = waiting.begin();

    auto writePendingUpTo = [&] (std::int64_t limit) {
        for (; next != waiting.end() && (*next)->key.getEventId() <= limit; ++next)
            writeOne ((*next)->name, (*next)->key, (*next)->controlText,
                      (*next)->preset != nullptr ? std::make_unique<juce::XmlElement> (*(*next)->preset) : nullptr);
    };

    for (const auto& [id, entry] : table)
    {
        writePendingUpTo (static_cast<std::int64_t> (id) - 1);

        const auto& address = entry.command.getAddress();
        auto control = aliases != nullptr ? aliases->getAliasForAddress (address) : juce::String();
        if (control.isEmpty())
            control = address.toString();

        const auto& parameters = entry.instance->getPresetParameters();
        auto preset = std::make_unique<juce::XmlElement> ("preset");
        preset->setAttribute ("name", parameters.getPresetName());
        preset->addChildElement (parameters.createXml().release());

        writeOne (entry.instance->getName(), entry.key, control, std::move (preset));
        writePendingUpTo (id);
    }

    writePendingUpTo (std::numeric_limits<std::int64_t>::max());
    return root;
}

//==============================================================================
KeyboardEventMappingSet::KeyboardEventMappingSet (ControlCenter* centre, const KeyboardPresetRegistry& presetRegistry)
    : EventMappingSet (centre),
      input (addInput ("input", new KeyboardEventPin (this), juce::String())),
      presets (presetRegistry),
      circuit (&KeyboardEventMappingSet::sendCommand, this, presetRegistry)
{
}

KeyboardEventMappingSet::~KeyboardEventMappingSet() = default;

void KeyboardEventMappingSet::sendCommand (const ControlCommand& command, void* set)
{
    EventMappingSet::commandSink (command, *static_cast<KeyboardEventMappingSet*> (set));
}

void KeyboardEventMappingSet::process (mapping::ChipPin& pin)
{
    if (&pin == input)
        handleEvent (input->getEvent());
}

bool KeyboardEventMappingSet::readXml (const juce::XmlElement& element, const AliasTranslator* aliases)
{
    circuit.clear();
    circuit.read (element, aliases, getControlCenter());
    notifyChanged();
    return true;
}

std::unique_ptr<juce::XmlElement> KeyboardEventMappingSet::writeXml (const AliasTranslator* aliases)
{
    return circuit.write (aliases);
}

void KeyboardEventMappingSet::resolvePending (int state, const AliasTranslator* aliases)
{
    circuit.resolvePending (aliases, getControlCenter(), state);
}

void KeyboardEventMappingSet::clear()
{
    circuit.clear();
    notifyChanged();
}

namespace
{
const KeyboardEvent* firstKey (const EventMapping& mapping)
{
    return mapping.getNumEvents() > 0 ? dynamic_cast<const KeyboardEvent*> (&mapping.getFirstEvent()) : nullptr;
}
} // namespace

void KeyboardEventMappingSet::addMapping (const EventMapping& mapping, const mapping::PresetParameters& parameters, int index)
{
    const auto* key = firstKey (mapping);
    if (key == nullptr || mapping.getNumCommands() == 0)
        return;

    circuit.add (*key, mapping.getFirstCommand(), index, parameters);
    notifyChanged();
}

void KeyboardEventMappingSet::removeMapping (const EventMapping& mapping, int index)
{
    if (mapping.getNumCommands() == 0)
        return;

    circuit.remove (mapping.getFirstCommand().getAddress(), index);
    notifyChanged();
}

int KeyboardEventMappingSet::countMappings (const EventMapping& mapping)
{
    return mapping.getNumCommands() > 0 ? circuit.countKeys (mapping.getFirstCommand().getAddress()) : 0;
}

bool KeyboardEventMappingSet::getMapping (const EventMapping& mapping, int index, EventMapping& out)
{
    out.clear();
    if (mapping.getNumCommands() == 0)
        return false;

    const auto command = mapping.getFirstCommand();
    const auto* key = circuit.findKey (circuit.keyAt (command.getAddress(), index));
    if (key == nullptr)
        return false;

    out.addEvent (*key);
    out.addCommand (command);
    return true;
}

bool KeyboardEventMappingSet::canMap (const EventMapping& mapping)
{
    if (mapping.getNumCommands() == 0 || mapping.isModifierMapping())
        return false;

    const auto* centre = getControlCenter();
    return centre == nullptr || ! mapping.hasGroup (*centre);
}

void KeyboardEventMappingSet::removeMappingsOf (const Event& event)
{
    circuit.removeKey (event.getEventId());
    notifyChanged();
}

void KeyboardEventMappingSet::setPreset (const EventMapping& mapping, int, const mapping::PresetParameters& parameters)
{
    // The mapping is the one of the event mapping's key; a key without one gets nothing.
    const auto* key = firstKey (mapping);
    if (key == nullptr || circuit.findInstance (key->getEventId()) == nullptr)
        return;

    circuit.setPreset (key->getEventId(), parameters);
    notifyChanged();
}

bool KeyboardEventMappingSet::getPresetParameters (const EventMapping& mapping, int index, mapping::PresetParameters& out)
{
    if (mapping.getNumCommands() == 0)
        return false;

    const auto* instance = circuit.findInstance (circuit.keyAt (mapping.getFirstCommand().getAddress(), index));
    if (instance == nullptr)
        return false;

    out = instance->getPresetParameters();
    return true;
}

bool KeyboardEventMappingSet::findConflicts (const Event& event, std::vector<EventMapping>& mappings, std::vector<int>& indices)
{
    const auto id = event.getEventId();
    const auto* command = circuit.findCommand (id);

    if (command == nullptr)
    {
        indices.clear();
        return false;
    }

    EventMapping found;
    found.addEvent (*circuit.findKey (id));
    found.addCommand (ControlCommand (command->getAddress(), ControlAction()));
    mappings.push_back (std::move (found));
    indices.push_back (circuit.indexOfKey (id));
    return true;
}

void KeyboardEventMappingSet::handleEvent (const Event& event)
{
    if (const auto* key = dynamic_cast<const KeyboardEvent*> (&event))
        circuit.handle (*key);
}

void KeyboardEventMappingSet::setMappingName (const EventMapping& mapping, int index, const juce::String& name)
{
    EventMapping found;
    if (! getMapping (mapping, index, found))
        return;

    auto* instance = circuit.findInstance (found.getFirstEvent().getEventId());
    if (instance == nullptr || instance->getName() == name)
        return;

    instance->setName (name);
    // A new name is an edit of the file like any other.
    notifyChanged();
}

juce::String KeyboardEventMappingSet::getMappingName (const EventMapping& mapping, int index)
{
    EventMapping found;
    if (! getMapping (mapping, index, found))
        return {};

    const auto* instance = circuit.findInstance (found.getFirstEvent().getEventId());
    return instance != nullptr ? instance->getName() : juce::String();
}

juce::Array<juce::KeyPress> KeyboardEventMappingSet::getKeyPressesFor (const ControlAddress& address) const
{
    juce::Array<juce::KeyPress> keys;
    for (int i = 0; i < circuit.countKeys (address); ++i)
        if (const auto* key = circuit.findKey (circuit.keyAt (address, i)))
            keys.add (key->getKeyPress());
    return keys;
}

} // namespace control
