#pragma once

#include "control/CommandChips.h"
#include "control/EventMapping.h"
#include "core/Notifier.h"
#include "mapping/Chip.h"

#include <memory>
#include <vector>

namespace mapping
{
class MappingPreset;
class PresetParameters;
} // namespace mapping

namespace control
{

class AliasTranslator;
class ControlCenter;
class Event;

/** A circuit of mappings that reads and writes itself as XML. Message thread only. */
class MappingSet : public mapping::Chip
{
public:
    ~MappingSet() override = default;

    virtual bool readXml (const juce::XmlElement& element, const AliasTranslator* aliases) = 0;
    virtual std::unique_ptr<juce::XmlElement> writeXml (const AliasTranslator* aliases) = 0;

    /** Retries the mappings whose control names were unknown when they were read. */
    virtual void resolvePending (int state, const AliasTranslator* aliases) = 0;
    virtual void clear() = 0;
};

class EventMappingSet;

class EventMappingSetListener
{
public:
    virtual ~EventMappingSetListener() = default;
    virtual void mappingSetChanged (EventMappingSet* set) = 0;
};

/** The input side of a controller: turns the device's events into control commands, which go
    out on the "output" pin and to the control centre. */
class EventMappingSet : public MappingSet,
                        public core::Notifier<EventMappingSet, EventMappingSetListener>
{
public:
    explicit EventMappingSet (ControlCenter* centre);
    ~EventMappingSet() override = default;

    virtual void addMapping (const EventMapping& mapping, const mapping::PresetParameters& parameters, int index) = 0;
    virtual void removeMapping (const EventMapping& mapping, int index) = 0;
    virtual int countMappings (const EventMapping& mapping) = 0;
    /** A negative index copies the last mapping of the control. */
    virtual bool getMapping (const EventMapping& mapping, int index, EventMapping& out) = 0;
    virtual bool isModifierEvent (const Event&) { return false; }
    virtual juce::String getName() const = 0;
    virtual void unusedHook (int) {}
    virtual bool canMap (const EventMapping&) { return true; }
    virtual void removeMappingsOf (const Event& event) = 0;
    virtual void setPreset (const EventMapping& mapping, int index, const mapping::PresetParameters& parameters) = 0;
    virtual bool getPresetParameters (const EventMapping& mapping, int index, mapping::PresetParameters& out) = 0;
    virtual bool findConflicts (const Event& event, std::vector<EventMapping>& mappings, std::vector<int>& indices) = 0;
    virtual void handleEvent (const Event& event) = 0;
    virtual void setMappingName (const EventMapping& mapping, int index, const juce::String& name) = 0;
    virtual juce::String getMappingName (const EventMapping& mapping, int index) = 0;
    virtual bool allowsSeveralMappingsPerEvent() const = 0;
    virtual bool hasEventsWithSeveralMappings() const { return false; }
    virtual std::vector<std::unique_ptr<Event>> getEventsWithSeveralMappings() const { return {}; }
    virtual std::vector<std::unique_ptr<Event>> unusedEventList (int) const { return {}; }

    void notifyChanged();
    ControlCenter* getControlCenter() const noexcept { return controlCenter; }

    /** A mapping with no event and one empty command for the control; completed from the
        control's description when the control belongs to a group. */
    EventMapping makeMappingFor (const ControlAddress& address) const;
    void removeMapping (const ControlAddress& address, int index) { removeMapping (makeMappingFor (address), index); }
    int countMappings (const ControlAddress& address) { return countMappings (makeMappingFor (address)); }
    bool getMapping (const ControlAddress& address, int index, EventMapping& out)
    {
        return getMapping (makeMappingFor (address), index, out);
    }

    /** Where every mapping circuit of the set sends the command it produced: the set's
        "output" pin, then the control centre. */
    static void commandSink (const ControlCommand& command, EventMappingSet& set);

    ControlCommandPin& getOutput() noexcept { return *output; }

private:
    ControlCenter* controlCenter;
    ControlCommandPin* output;
};

/** The feedback side of a controller: turns published control states into messages for the
    device, and plays named sequences ("Startup", "Shutdown", "StateRequest"). */
class OutputMappingSet : public MappingSet
{
public:
    explicit OutputMappingSet (ControlCenter* centre) : controlCenter (centre) {}
    ~OutputMappingSet() override = default;

    /** Plays the sequence stored under the name; nothing when there is none. */
    virtual void sendEventSet (const juce::String& name, const juce::var& argument);

    ControlCenter* getControlCenter() const noexcept { return controlCenter; }

private:
    ControlCenter* controlCenter;
};

} // namespace control
