#include "midi/MidiMappingSets.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "core/OutsideXml.h"
#include "midi/MidiInputs.h"
#include "midi/MidiPresetRegistry.h"
#include "midi/MidiSequence.h"

#include <algorithm>
#include <limits>

namespace midi
{

namespace
{
// The names of the "input-mappings" element and what it holds, as they are written; reading
// takes them in any letter case.
const juce::StringArray& documentNames()
{
    static const juce::StringArray names { "input-mappings", "fourteenBitsMidiTable", "pair", "mapping", "events", "midi",
                                           "controls", "control", "preset", "parameters", "parameter", "channel", "msb",
                                           "lsb", "reverseOrder", "name", "alias", "type", "value", "modifiers",
                                           "object", "key" };
    return names;
}

/** "0x" or "0X" and hexadecimal digits, else a decimal number with an optional sign; false for
    anything else and for a number beyond the 32-bit range. */
bool readNumber (const juce::String& raw, int& value)
{
    const auto text = raw.trim();
    const int length = text.length();
    int at = 0;
    int base = 10;
    bool negative = false;

    if (text.startsWithIgnoreCase ("0x"))
    {
        base = 16;
        at = 2;
    }
    else if (length > 0 && (text[0] == '-' || text[0] == '+'))
    {
        negative = text[0] == '-';
        at = 1;
    }

    if (at >= length)
        return false;

    std::int64_t result = 0;

    for (; at < length; ++at)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (text[at]);

        if (digit < 0 || digit >= base)
            return false;

        result = result * base + digit;

        if (result > std::numeric_limits<std::int32_t>::max())
            return false;
    }

    value = static_cast<int> (negative ? -result : result);
    return true;
}

juce::String hexText (int value)
{
    return "0x" + juce::String::toHexString (value);
}

bool isSlipMode (const control::ControlAddress& address) noexcept
{
    return address.getSpace() == control::ControlAddress::controlSpace && address.getFamily() == control::ControlAddress::player
           && address.getControl() == 0x59;
}

bool holds (const std::vector<control::ControlAddress>& addresses, const control::ControlAddress& address)
{
    return std::find (addresses.begin(), addresses.end(), address) != addresses.end();
}

void addOnce (std::vector<control::ControlAddress>& addresses, const control::ControlAddress& address)
{
    if (! holds (addresses, address))
        addresses.push_back (address);
}
} // namespace

bool findRegisteredControl (const control::AliasTranslator* aliases, const control::ControlCenter* centre,
                            const juce::String& alias, std::int32_t direction, control::ControlAddress& address,
                            control::ControlDescription& description)
{
    return aliases != nullptr && centre != nullptr && aliases->getAddressForAlias (alias, address)
           && centre->describe (address, description) && (description.direction & direction) != 0;
}

MidiEventMappingSet::MidiEventMappingSet (control::ControlCenter* centre)
    : control::EventMappingSet (centre),
      input (addInput ("input", new MidiEventPin (this))),
      inputModifiersOnly (addInput ("inputModifiersOnly", new MidiEventPin (this))),
      noTakeOver (addInput ("noTakeOver", new mapping::TriggerPin (this))),
      allTakeOver (addInput ("allTakeOver", new mapping::TriggerPin (this)))
{
}

MidiEventMappingSet::~MidiEventMappingSet() = default;

void MidiEventMappingSet::sendCommand (const control::ControlCommand& command, void* set)
{
    EventMappingSet::commandSink (command, *static_cast<MidiEventMappingSet*> (set));
}

void MidiEventMappingSet::process (mapping::ChipPin& pin)
{
    if (&pin == input)
    {
        handleEvent (input->getEvent());
    }
    else if (&pin == inputModifiersOnly)
    {
        processEvent (inputModifiersOnly->getEvent(), true);
    }
    else if (&pin == allTakeOver || &pin == noTakeOver)
    {
        applyTakeOverBatch (&pin == allTakeOver);
        notifyChanged();
    }
}

//==================================================================================================
// The store

int MidiEventMappingSet::store (core::Ref<MidiMapping> mapping, int index)
{
    if (mapping == nullptr || ! mapping->isUsable())
        return 0;

    const auto id = ++idCounter;
    mappings.emplace (id, mapping);

    for (const auto key : mapping->getKeys())
    {
        keyIndex[key].push_back ({ id, mapping.get() });

        auto& keys = keysOfControl[key & controlBits];
        if (std::find (keys.begin(), keys.end(), key) == keys.end())
            keys.push_back (key);

        updateSeveral (key);
    }

    auto& list = targets[mapping->getEventMapping()];

    if (index < 0 || list.empty())
        list.push_back (id);
    else
        list.insert (list.begin() + std::min (index, static_cast<int> (list.size())), id);

    return id;
}

void MidiEventMappingSet::addMapping (const control::EventMapping& mapping, const mapping::PresetParameters& parameters, int index)
{
    if (store (new MidiMapping (mapping, parameters, &MidiEventMappingSet::sendCommand, this), index) != 0)
        notifyChanged();
}

void MidiEventMappingSet::removeId (int id)
{
    const auto found = mappings.find (id);

    if (found == mappings.end())
        return;

    const auto mapping = found->second;

    if (auto list = targets.find (mapping->getEventMapping()); list != targets.end())
        if (auto at = std::find (list->second.begin(), list->second.end(), id); at != list->second.end())
            list->second.erase (at);

    for (const auto key : mapping->getKeys())
    {
        const auto entries = keyIndex.find (key);

        if (entries == keyIndex.end())
            continue;

        auto& list = entries->second;
        if (auto at = std::find_if (list.begin(), list.end(), [id] (const KeyEntry& e) { return e.id == id; }); at != list.end())
            list.erase (at);

        if (list.empty())
        {
            keyIndex.erase (entries);

            if (auto keys = keysOfControl.find (key & controlBits); keys != keysOfControl.end())
            {
                keys->second.erase (std::remove (keys->second.begin(), keys->second.end(), key), keys->second.end());
                if (keys->second.empty())
                    keysOfControl.erase (keys);
            }
        }

        updateSeveral (key);
    }

    mappings.erase (found);
}

void MidiEventMappingSet::updateSeveral (std::uint32_t key)
{
    const auto entries = keyIndex.find (key);

    if (entries != keyIndex.end() && entries->second.size() >= 2)
        keysWithSeveral.insert (key);
    else
        keysWithSeveral.erase (key);
}

int MidiEventMappingSet::idAt (const control::EventMapping& target, int index) const
{
    const auto list = targets.find (target);

    if (list == targets.end() || list->second.empty())
        return 0;

    const auto& ids = list->second;

    if (index < 0)
        return ids.back();

    return index < static_cast<int> (ids.size()) ? ids[static_cast<std::size_t> (index)] : 0;
}

MidiMapping* MidiEventMappingSet::mappingAt (const control::EventMapping& target, int index) const
{
    const auto found = mappings.find (idAt (target, index));
    return found != mappings.end() ? found->second.get() : nullptr;
}

void MidiEventMappingSet::removeMapping (const control::EventMapping& target, int index)
{
    if (const auto id = idAt (target, index); id != 0)
    {
        removeId (id);
        notifyChanged();
    }
}

int MidiEventMappingSet::countMappings (const control::EventMapping& target)
{
    const auto list = targets.find (target);
    return list != targets.end() ? static_cast<int> (list->second.size()) : 0;
}

bool MidiEventMappingSet::getMapping (const control::EventMapping& target, int index, control::EventMapping& out)
{
    if (const auto* mapping = mappingAt (target, index))
    {
        out = mapping->getEventMapping();
        return true;
    }

    return false;
}

bool MidiEventMappingSet::isModifierEvent (const control::Event& event)
{
    const auto entries = keyIndex.find (static_cast<std::uint32_t> (event.getEventId()));

    if (entries == keyIndex.end())
        return false;

    return std::any_of (entries->second.begin(), entries->second.end(),
                        [] (const KeyEntry& entry) { return entry.mapping->targetsModifier(); });
}

void MidiEventMappingSet::removeMappingsOf (const control::Event& event)
{
    const auto entries = keyIndex.find (static_cast<std::uint32_t> (event.getEventId()));

    if (entries == keyIndex.end())
        return;

    std::vector<int> ids;
    for (const auto& entry : entries->second)
        ids.push_back (entry.id);

    for (const auto id : ids)
        removeId (id);

    notifyChanged();
}

void MidiEventMappingSet::setPreset (const control::EventMapping& target, int index, const mapping::PresetParameters& parameters)
{
    if (auto* mapping = mappingAt (target, index))
    {
        mapping->setPreset (parameters, &MidiEventMappingSet::sendCommand, this);
        notifyChanged();
    }
}

bool MidiEventMappingSet::getPresetParameters (const control::EventMapping& target, int index, mapping::PresetParameters& out)
{
    if (const auto* mapping = mappingAt (target, index))
    {
        out = mapping->getPreset();
        return true;
    }

    return false;
}

bool MidiEventMappingSet::findConflicts (const control::Event& event, std::vector<control::EventMapping>& found,
                                         std::vector<int>& indices)
{
    const auto entries = keyIndex.find (static_cast<std::uint32_t> (event.getEventId()));

    if (entries == keyIndex.end())
        return false;

    for (const auto& entry : entries->second)
    {
        const auto& eventMapping = entry.mapping->getEventMapping();
        const auto& ids = targets.at (eventMapping);
        found.push_back (eventMapping);
        indices.push_back (static_cast<int> (std::find (ids.begin(), ids.end(), entry.id) - ids.begin()));
    }

    return ! entries->second.empty();
}

void MidiEventMappingSet::setMappingName (const control::EventMapping& target, int index, const juce::String& name)
{
    if (auto* mapping = mappingAt (target, index))
    {
        mapping->setName (name);
        notifyChanged();
    }
}

juce::String MidiEventMappingSet::getMappingName (const control::EventMapping& target, int index)
{
    const auto* mapping = mappingAt (target, index);
    return mapping != nullptr ? mapping->getName() : juce::String();
}

std::vector<std::unique_ptr<control::Event>> MidiEventMappingSet::getEventsWithSeveralMappings() const
{
    std::vector<std::unique_ptr<control::Event>> events;

    for (const auto key : keysWithSeveral)
        events.push_back (std::make_unique<MidiEvent> (key));

    return events;
}

void MidiEventMappingSet::clear()
{
    mappings.clear();
    keyIndex.clear();
    keysOfControl.clear();
    targets.clear();
    keysWithSeveral.clear();

    for (auto& table : fourteenBitTables)
        table.clear();

    fourteenBitTableRead = false;
    oneTableForAllChannels = false;
    notifyChanged();
}

//==================================================================================================
// Dispatch

void MidiEventMappingSet::handleEvent (const control::Event& event)
{
    if (const auto* midiEvent = dynamic_cast<const MidiEvent*> (&event))
        processEvent (*midiEvent, false);
}

void MidiEventMappingSet::collect (std::uint32_t key, Found& found) const
{
    if (const auto entries = keyIndex.find (key); entries != keyIndex.end())
        for (const auto& entry : entries->second)
            found.emplace_back (entry.mapping);
}

bool MidiEventMappingSet::isMapped (std::uint32_t key) const
{
    return keyIndex.find (key) != keyIndex.end();
}

bool MidiEventMappingSet::runFound (const Found& found, const MidiEvent& event, bool modifiersOnly, std::uint32_t modifiers,
                                    bool cutShort, std::vector<control::ControlAddress>& touched)
{
    MidiMapping* slip = nullptr;
    control::ControlCommand heldBack;

    if (! modifiersOnly && found.size() >= 2)
    {
        for (const auto& mapping : found)
            if (isSlipMode (mapping->getAddress()))
            {
                slip = mapping.get();
                break;
            }

        if (slip != nullptr)
        {
            const auto command = slip->capture (event);
            const auto& action = command.getAction();

            if (action.getKind() == control::ControlAction::setLogic && action.getOperand().getLogic())
            {
                sendCommand (command, this);
                addOnce (touched, slip->getAddress());
            }
            else if (action.getKind() == control::ControlAction::setLogic)
            {
                heldBack = command;
            }
            else
            {
                slip = nullptr;
            }
        }
    }

    const auto plainKey = event.getKey();

    for (const auto& mapping : found)
    {
        if (mapping.get() == slip || (modifiersOnly && ! mapping->targetsModifier()))
            continue;

        if (cutShort && mapping->getKeys().size() > 1)
            for (const auto key : mapping->getKeys())
                if (key != plainKey && isMapped ((key & controlBits) | (modifiers << 20)))
                    return true;

        mapping->run (event);
        addOnce (touched, mapping->getAddress());
    }

    if (slip != nullptr && heldBack.getAddress().getSpace() != control::ControlAddress::nilSpace)
    {
        sendCommand (heldBack, this);
        addOnce (touched, slip->getAddress());
    }

    return false;
}

void MidiEventMappingSet::processEvent (const MidiEvent& event, bool modifiersOnly)
{
    const auto key = event.getKey();
    std::vector<control::ControlAddress> touched;

    Found found;
    collect (key, found);
    runFound (found, event, modifiersOnly, event.getModifiers(), false, touched);

    if (touched.empty())
    {
        if (modifiersOnly || event.getModifiers() == 0)
            return;

        auto plain = event;
        plain.setModifiers (0);
        Found plainFound;
        collect (plain.getKey(), plainFound);

        if (runFound (plainFound, plain, false, event.getModifiers(), true, touched))
            return;
    }

    resetTakeOvers (key, touched);
}

void MidiEventMappingSet::resetTakeOvers (std::uint32_t key, const std::vector<control::ControlAddress>& touched)
{
    auto* centre = getControlCenter();
    const auto keys = keysOfControl.find (key & controlBits);

    if (centre == nullptr || keys == keysOfControl.end())
        return;

    // Copied: clearing a record publishes nothing, but the lists must not move under the walk.
    std::vector<control::ControlAddress> addresses;

    for (const auto other : keys->second)
        if (const auto entries = keyIndex.find (other); entries != keyIndex.end())
            for (const auto& entry : entries->second)
                if (const auto address = entry.mapping->getAddress(); ! holds (touched, address))
                    addOnce (addresses, address);

    for (const auto& address : addresses)
        centre->resetTakeOverSource (address);
}

void MidiEventMappingSet::applyTakeOverBatch (bool takeOver)
{
    const juce::String action (takeOver ? "SetNormalTakeOver" : "SetNormal");

    for (const auto& [id, mapping] : mappings)
    {
        if (mapping->getPreset().getPresetName() != "Direct Fader/Knob")
            continue;

        auto preset = mapping->getPreset();
        preset.getObjectValues ("action-0") = { { "action", action } };
        mapping->setPreset (preset, &MidiEventMappingSet::sendCommand, this);
    }
}

//==================================================================================================
// 14-bit pairs

void MidiEventMappingSet::pushFourteenBitPairs (MidiIn& decoder) const
{
    decoder.clearPairs();

    if (! fourteenBitTableRead)
    {
        decoder.addStandardPairs();
        return;
    }

    for (int channel = 1; channel <= numChannels; ++channel)
    {
        const auto table = oneTableForAllChannels ? 0 : channel - 1;
        const auto& reverse = reverseOrderTables[static_cast<std::size_t> (table)];

        for (const auto& [msb, lsb] : fourteenBitTables[static_cast<std::size_t> (table)])
        {
            const auto flag = reverse.find (msb);
            decoder.addPair (channel, msb, lsb, flag != reverse.end() && flag->second);
        }
    }
}

//==================================================================================================
// The document

void MidiEventMappingSet::readTables (const juce::XmlElement& element)
{
    bool read = false;

    for (const auto* table : element.getChildWithTagNameIterator ("fourteenBitsMidiTable"))
    {
        int channel = 1;

        if (table->hasAttribute ("channel"))
        {
            // A channel beyond the sixteen has no table to go into.
            if (! readNumber (table->getStringAttribute ("channel"), channel) || channel < 1 || channel > numChannels)
                continue;
        }
        else
        {
            if (read)
                break;

            oneTableForAllChannels = true;
        }

        read = true;
        fourteenBitTableRead = true;
        const auto k = static_cast<std::size_t> (channel - 1);

        for (const auto* pair : table->getChildWithTagNameIterator ("pair"))
        {
            int msb = -1, lsb = -1;

            if (! readNumber (pair->getStringAttribute ("msb"), msb) || ! readNumber (pair->getStringAttribute ("lsb"), lsb)
                || msb < 0 || msb > 127 || lsb < 0 || lsb > 127 || msb == lsb)
                continue;

            fourteenBitTables[k][msb] = lsb;
            reverseOrderTables[k][msb] = readFlagText (pair->getStringAttribute ("reverseOrder"));
        }
    }
}

bool MidiEventMappingSet::addFromDocument (const juce::String& name, const control::EventMapping& eventMapping,
                                           const juce::XmlElement* presetElement)
{
    if (presetElement == nullptr)
        return false;

    mapping::PresetParameters preset;

    if (! preset.readXml (*presetElement))
        return false;

    // Preset names are matched exactly, as the registry keeps them.
    const auto* registry = getMidiPresetRegistry();
    const auto prototype = registry != nullptr ? registry->getByKey (presetElement->getStringAttribute ("name"))
                                               : core::Ref<mapping::MappingPreset>();

    if (prototype == nullptr)
        return false;

    preset.setPreset (prototype.get());
    core::Ref<MidiMapping> mapping (new MidiMapping (eventMapping, preset, &MidiEventMappingSet::sendCommand, this));
    const auto id = store (mapping, -1);

    if (id == 0)
        return false;

    mapping->setName (name);
    return true;
}

void MidiEventMappingSet::readMapping (juce::XmlElement& element, const control::AliasTranslator* aliases)
{
    const auto name = element.getStringAttribute ("name");
    const auto* events = element.getChildByName ("events");

    if (events == nullptr)
        return;

    control::EventMapping eventMapping;

    for (const auto* midi : events->getChildWithTagNameIterator ("midi"))
    {
        MidiEvent event;
        if (event.readXml (*midi))
            eventMapping.addEvent (event);
    }

    auto* presetElement = element.getChildByName ("preset");
    std::vector<std::pair<juce::String, control::EventMapping>> unresolved;

    if (const auto* controls = element.getChildByName ("controls"))
    {
        for (const auto* control : controls->getChildWithTagNameIterator ("control"))
        {
            const auto alias = control->getStringAttribute ("alias");
            control::ControlAddress address;
            bool translated = aliases != nullptr && aliases->getAddressForAlias (alias, address);

            // A control without alias is written as its address.
            if (! translated && alias.startsWithChar ('@'))
                translated = address.parse (alias);

            if (! translated || address.getSpace() == control::ControlAddress::nilSpace)
            {
                unresolved.emplace_back (alias, eventMapping);
                continue;
            }

            control::ControlDescription description;
            const auto* centre = getControlCenter();

            if (centre != nullptr && centre->describe (address, description)
                && (description.direction & control::ControlDescription::input) != 0)
                eventMapping.addCommand (control::ControlCommand (address, control::ControlAction()));
        }
    }

    if (presetElement != nullptr && eventMapping.getNumCommands() > 0 && eventMapping.isModifierMapping())
    {
        const auto presetName = presetElement->getStringAttribute ("name");

        // Modifier targets of old documents name the integer presets.
        if (presetName.contains ("Integer"))
        {
            presetElement->setAttribute ("name", presetName.replace ("Integer", "Modifier"));

            if (auto* parameters = presetElement->getChildByName ("parameters"))
                for (auto* parameter : parameters->getChildWithTagNameIterator ("parameter"))
                    if (parameter->getStringAttribute ("key") == "integer")
                        parameter->setAttribute ("key", "modifier");
        }
    }

    for (auto& [alias, soFar] : unresolved)
    {
        PendingMapping record;
        record.name = name;
        record.eventMapping = std::move (soFar);
        record.alias = alias;
        if (presetElement != nullptr)
            record.preset = std::make_unique<juce::XmlElement> (*presetElement);
        pending.push_back (std::move (record));
    }

    if (eventMapping.getNumCommands() > 0)
        addFromDocument (name, eventMapping, presetElement);
}

bool MidiEventMappingSet::readXml (const juce::XmlElement& element, const control::AliasTranslator* aliases)
{
    clear();

    // The element replaces everything: what a document read before left pending goes too.
    pending.erase (std::remove_if (pending.begin(), pending.end(), [] (const PendingMapping& p) { return p.batch == -1; }),
                   pending.end());

    auto document = core::withNamesSpeltAs (element, documentNames());
    readTables (*document);

    for (auto* mapping : document->getChildWithTagNameIterator ("mapping"))
        readMapping (*mapping, aliases);

    notifyChanged();
    return true;
}

std::unique_ptr<juce::XmlElement> MidiEventMappingSet::writeXml (const control::AliasTranslator* aliases)
{
    auto root = std::make_unique<juce::XmlElement> ("input-mappings");

    if (fourteenBitTableRead)
    {
        auto writeTable = [&root, this] (int table, int channel) {
            auto* element = root->createNewChildElement ("fourteenBitsMidiTable");
            if (channel > 0)
                element->setAttribute ("channel", channel);

            const auto& reverse = reverseOrderTables[static_cast<std::size_t> (table)];
            for (const auto& [msb, lsb] : fourteenBitTables[static_cast<std::size_t> (table)])
            {
                auto* pair = element->createNewChildElement ("pair");
                pair->setAttribute ("msb", hexText (msb));
                pair->setAttribute ("lsb", hexText (lsb));
                const auto flag = reverse.find (msb);
                pair->setAttribute ("reverseOrder", flag != reverse.end() && flag->second ? "1" : "0");
            }
        };

        if (oneTableForAllChannels && ! fourteenBitTables[0].empty())
            writeTable (0, 0);
        else
            for (int channel = 1; channel <= numChannels; ++channel)
                if (! fourteenBitTables[static_cast<std::size_t> (channel - 1)].empty())
                    writeTable (channel - 1, channel);

        // Tables that held no pair mean no pairs at all; written as nothing they would read
        // back as the standard pairs.
        if (root->getNumChildElements() == 0)
            root->createNewChildElement ("fourteenBitsMidiTable");
    }

    auto aliasOf = [aliases] (const control::ControlAddress& address) {
        auto text = aliases != nullptr ? aliases->getAliasForAddress (address) : juce::String();
        return text.isNotEmpty() ? text : address.toString();
    };

    auto writeMapping = [&root] (const juce::String& name, const control::EventMapping& eventMapping,
                                 const juce::StringArray& controls, std::unique_ptr<juce::XmlElement> preset) {
        auto* element = root->createNewChildElement ("mapping");
        if (name.isNotEmpty())
            element->setAttribute ("name", name);

        auto* events = element->createNewChildElement ("events");
        for (int i = 0; i < eventMapping.getNumEvents(); ++i)
            events->addChildElement (eventMapping.getEvent (i).createXml().release());

        auto* controlList = element->createNewChildElement ("controls");
        for (const auto& alias : controls)
            controlList->createNewChildElement ("control")->setAttribute ("alias", alias);

        if (preset != nullptr)
            element->addChildElement (preset.release());
    };

    for (const auto& [id, mapping] : mappings)
    {
        juce::StringArray controls;
        for (const auto& command : mapping->getEventMapping().getCommands())
            controls.add (aliasOf (command.getAddress()));

        const auto& parameters = mapping->getPreset();
        auto preset = std::make_unique<juce::XmlElement> ("preset");
        preset->setAttribute ("name", parameters.getPresetName());
        preset->addChildElement (parameters.createXml().release());
        writeMapping (mapping->getName(), mapping->getEventMapping(), controls, std::move (preset));
    }

    // A control that is not registered yet (a plug-in's) is kept, so that writing the
    // document back does not lose it.
    for (const auto& record : pending)
        if (record.batch == -1)
            writeMapping (record.name, record.eventMapping, juce::StringArray (record.alias),
                          record.preset != nullptr ? std::make_unique<juce::XmlElement> (*record.preset) : nullptr);

    return root;
}

void MidiEventMappingSet::resolvePending (int batch, const control::AliasTranslator* aliases)
{
    const auto* centre = getControlCenter();

    for (auto& record : pending)
    {
        if (record.batch != -1)
            continue;

        control::ControlAddress address;
        control::ControlDescription description;

        if (! findRegisteredControl (aliases, centre, record.alias, control::ControlDescription::input, address, description))
            continue;

        auto eventMapping = record.eventMapping;
        eventMapping.addCommand (control::ControlCommand (address, control::ControlAction()));

        if (addFromDocument (record.name, eventMapping, record.preset.get()))
            record.batch = batch;
    }
}

} // namespace midi
