#include "midi/MidiOutMappingSet.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "core/OutsideText.h"
#include "midi/MidiMappingSets.h"

namespace midi
{

MidiOutMappingSet::MidiOutMappingSet (control::ControlCenter* centre)
    : control::OutputMappingSet (centre),
      input (addInput ("input", new control::ControlStatePin (this))),
      enablingInput (addInput ("enablingInput", new mapping::LogicPin (this), "on")),
      output (addOutput ("output", new MidiBufferPin (this))),
      enabledPin (addOutput ("enabledPin", new mapping::LogicPin (this)))
{
    for (const auto* name : { stateRequest, startup, shutdown })
        deviceEvents[name] = nullptr;

    if (centre != nullptr)
        centre->addModifiersListener (this);
}

MidiOutMappingSet::~MidiOutMappingSet()
{
    cancelPendingUpdate();

    if (auto* centre = getControlCenter())
        centre->removeModifiersListener (this);

    clear();
}

//==================================================================================================
void MidiOutMappingSet::process (mapping::ChipPin& pin)
{
    if (&pin == enablingInput)
    {
        if (enablingInput->getValue())
        {
            if (! enabledPin->getValue())
            {
                enabledPin->setValue (true);
                sendDeviceEvent (startup, false);
            }
        }
        else if (enabledPin->getValue())
        {
            // The output pin hands the Shutdown messages over on its own update, posted before
            // this one: they reach the device before the output closes.
            sendDeviceEvent (shutdown, false);
            triggerAsyncUpdate();
        }

        return;
    }

    if (&pin == input && enablingInput->getValue())
    {
        const auto state = input->getState();
        stopAddress (state.getAddress());
        handleState (state);
    }
}

void MidiOutMappingSet::handleAsyncUpdate()
{
    if (! enablingInput->getValue())
        enabledPin->setValue (false);
}

void MidiOutMappingSet::stopAddress (const control::ControlAddress& address)
{
    for (auto& [mask, layer] : layers)
        if (const auto found = layer.find (address); found != layer.end())
            for (auto& entry : found->second)
            {
                if (entry->sequence != nullptr)
                    entry->sequence->stop();
                if (entry->text != nullptr)
                    entry->text->stopScrolling();
            }
}

void MidiOutMappingSet::handleState (const control::ControlState& state)
{
    const auto& address = state.getAddress();

    if (mappedAddresses.count (address) != 0)
        lastStates.insert_or_assign (address, state);

    const auto layer = layers.find (modifierState.getBits());

    if (layer == layers.end())
        return;

    const auto entries = layer->second.find (address);

    if (entries == layer->second.end())
        return;

    const auto& value = state.getValue();
    const bool continuous = value.isNormal() || value.isReal();
    Entry* chosen = nullptr;

    for (const auto& entry : entries->second)
    {
        const bool takes = continuous ? entry->key.percent
                         : value.isString() ? entry->key.value.isString()
                                            : ! entry->key.percent && entry->key.value.equals (value);
        if (takes)
        {
            chosen = entry.get();
            break;
        }
    }

    if (chosen == nullptr)
        return;

    if (chosen->sequence != nullptr)
    {
        if (chosen->sequence->isValueDriven() && continuous)
            chosen->sequence->setValue (value.getDouble());

        chosen->sequence->play (false);
    }
    else if (chosen->text != nullptr && value.isString())
    {
        chosen->text->setText (value.getText());
    }
}

void MidiOutMappingSet::modifierChanged (control::Modifiers*, control::Channel<control::Mod> channel,
                                         const control::ControlValue& value)
{
    auto next = modifierState;

    if (value.isLogic())
        next.setLogic (channel.number, value.getLogic());
    else if (value.isModifier())
        next.setSelector (channel.number, value.getInteger());
    else
        return;

    if (next == modifierState)
        return;

    if (const auto old = layers.find (modifierState.getBits()); old != layers.end())
        for (const auto& [address, entries] : old->second)
            stopAddress (address);

    modifierState = next;

    if (const auto now = layers.find (modifierState.getBits()); now != layers.end())
    {
        std::vector<control::ControlState> states;

        for (const auto& [address, entries] : now->second)
            if (const auto last = lastStates.find (address); last != lastStates.end())
                states.push_back (last->second);

        for (const auto& state : states)
            handleState (state);
    }
}

//==================================================================================================
void MidiOutMappingSet::sendEventSet (const juce::String& name, const juce::var& flush)
{
    sendDeviceEvent (name, flush.isBool() && static_cast<bool> (flush));
}

void MidiOutMappingSet::sendDeviceEvent (const juce::String& name, bool flush)
{
    if (auto* sequence = getDeviceEvent (name))
        sequence->play (flush);
}

MidiSequence* MidiOutMappingSet::getDeviceEvent (const juce::String& name) const
{
    const auto found = deviceEvents.find (name);
    return found != deviceEvents.end() ? found->second.get() : nullptr;
}

MidiSequence* MidiOutMappingSet::findSequence (std::uint32_t mask, const control::ControlAddress& address, bool percent) const
{
    if (const auto layer = layers.find (mask); layer != layers.end())
        if (const auto entries = layer->second.find (address); entries != layer->second.end())
            for (const auto& entry : entries->second)
                if (entry->key.percent == percent && entry->sequence != nullptr)
                    return entry->sequence.get();

    return nullptr;
}

int MidiOutMappingSet::getNumEntries() const
{
    int count = 0;

    for (const auto& [mask, layer] : layers)
        for (const auto& [address, entries] : layer)
            count += static_cast<int> (entries.size());

    return count;
}

//==================================================================================================
void MidiOutMappingSet::clear()
{
    for (auto& [mask, layer] : layers)
        for (auto& [address, entries] : layer)
            for (auto& entry : entries)
                if (entry->sequence != nullptr)
                    entry->sequence->stop();

    layers.clear();

    for (auto& [name, sequence] : deviceEvents)
    {
        if (sequence != nullptr)
            sequence->stop();
        sequence = nullptr;
    }

    allOff = nullptr;
    allOffByKey.clear();
    allOffEvents.clear();
    mappedAddresses.clear();
    pending.clear();
}

std::unique_ptr<juce::XmlElement> MidiOutMappingSet::writeXml (const control::AliasTranslator*)
{
    return nullptr;
}

void MidiOutMappingSet::collectAllOff (const Entry& entry)
{
    std::vector<MidiEvent> collected;

    if (entry.sequence != nullptr)
    {
        for (int i = 0; i < entry.sequence->size(); ++i)
        {
            auto event = entry.sequence->get (i);
            const auto& message = event.getMessage();

            if (message.isNoteOnOrOff() || message.isController() || message.isPitchWheel())
            {
                event.setValue (0);
                collected.push_back (event);
            }
        }
    }
    else if (entry.text != nullptr)
    {
        entry.text->collectBlanks (collected);
    }

    for (const auto& event : collected)
        allOffByKey.emplace (event.getKey(), event);
}

void MidiOutMappingSet::rebuildAllOff()
{
    if (allOff == nullptr)
        allOff = std::make_shared<MidiSequence> (*output);

    allOff->stop();
    allOff->clear();
    allOffEvents.clear();

    for (const auto& [key, event] : allOffByKey)
    {
        allOff->add (event, 0);
        allOffEvents.push_back (event);
    }
}

MidiOutMappingSet::Reading MidiOutMappingSet::addMapping (const control::ControlAddress& address,
                                                          const juce::XmlElement& controlElement,
                                                          const juce::XmlElement& mappingElement, std::int32_t valueType)
{
    const auto valueText = controlElement.getStringAttribute ("value");

    if (valueText.isEmpty())
        return Reading::skipped;

    const bool percent = valueText.containsChar ('%');
    const bool text = valueText.equalsIgnoreCase ("miditext");
    int period = 0;

    if (percent && valueType == control::ControlValue::realType)
        period = std::max (0, core::intFromText (valueText.fromFirstOccurrenceOf ("%", false, false)));

    ValueKey key;
    key.percent = percent;

    if (text)
        key.value = control::ControlValue::makeString ({});
    else if (! percent && ! key.value.parse (valueText))
        return Reading::unreadValue;

    control::ModifierState modifiers;

    if (! modifiers.readXml (controlElement))
        return Reading::skipped;

    auto& entries = layers[modifiers.getBits()][address];
    Entry* entry = nullptr;

    for (const auto& existing : entries)
        if (existing->key.matches (key))
            entry = existing.get();

    if (entry == nullptr)
    {
        auto made = std::make_unique<Entry>();
        made->key = key;
        bool read = false;

        if (text)
        {
            made->text = std::make_unique<MidiText> (*output);
            read = made->text->readXml (mappingElement);
        }
        else
        {
            made->sequence = std::make_unique<MidiSequence> (*output);
            read = made->sequence->readXml (mappingElement);
        }

        if (! read)
        {
            if (entries.empty())
                layers[modifiers.getBits()].erase (address);

            return Reading::skipped;
        }

        entry = made.get();
        entries.push_back (std::move (made));
    }

    if (entry->sequence != nullptr)
        entry->sequence->setPeriod (period);

    mappedAddresses.insert (address);
    collectAllOff (*entry);
    return Reading::added;
}

bool MidiOutMappingSet::readXml (const juce::XmlElement& element, const control::AliasTranslator* aliases)
{
    clear();
    allOff = std::make_shared<MidiSequence> (*output);

    for (const auto* event : element.getChildWithTagNameIterator ("device-event"))
    {
        const auto found = deviceEvents.find (event->getStringAttribute ("name"));

        if (found == deviceEvents.end())
            continue;

        if (found->second == nullptr)
            found->second = std::make_shared<MidiSequence> (*output);

        found->second->readXml (*event);
    }

    const auto* centre = getControlCenter();

    for (const auto* mapping : element.getChildWithTagNameIterator ("mapping"))
    {
        const auto* controlElement = mapping->getChildByName ("control");

        if (controlElement == nullptr)
            continue;

        const auto alias = controlElement->getStringAttribute ("alias");

        if (alias.isEmpty())
            continue;

        control::ControlAddress address;

        if (aliases == nullptr || ! aliases->getAddressForAlias (alias, address))
        {
            pending.push_back ({ alias, -1, std::make_unique<juce::XmlElement> (*controlElement),
                                 std::make_unique<juce::XmlElement> (*mapping) });
            continue;
        }

        control::ControlDescription description;
        std::int32_t valueType = control::ControlValue::emptyType;

        if (centre != nullptr && centre->describe (address, description))
        {
            if (! description.isOutput())
                continue;

            valueType = description.valueType;
        }

        addMapping (address, *controlElement, *mapping, valueType);
    }

    rebuildAllOff();

    if (! allOffEvents.empty())
        for (const auto* name : { shutdown, startup })
            if (deviceEvents[name] == nullptr)
                deviceEvents[name] = allOff;

    return true;
}

void MidiOutMappingSet::resolvePending (int batch, const control::AliasTranslator* aliases)
{
    const auto* centre = getControlCenter();

    for (auto& record : pending)
    {
        if (record.batch != -1)
            continue;

        control::ControlAddress address;
        control::ControlDescription description;

        if (! findRegisteredControl (aliases, centre, record.alias, control::ControlDescription::output, address, description)
            || record.control->getStringAttribute ("value").isEmpty())
            continue;

        // Only a record that became a mapping is done; any other stays for the next batch.
        if (addMapping (address, *record.control, *record.mapping, description.valueType) == Reading::added)
            record.batch = batch;
    }

    rebuildAllOff();
}

} // namespace midi
