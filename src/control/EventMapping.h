#pragma once

#include "control/ControlCommand.h"
#include "control/Event.h"

#include <memory>
#include <vector>

namespace control
{

class ControlCenter;

/** One mapping as mapping sets, learn windows and editors exchange it: the controller events
    it listens to (owned copies) and the commands it sends. A plain value; copying clones the
    events. */
class EventMapping
{
public:
    EventMapping() = default;
    EventMapping (const EventMapping& other);
    EventMapping& operator= (const EventMapping& other);
    EventMapping (EventMapping&&) noexcept = default;
    EventMapping& operator= (EventMapping&&) noexcept = default;

    /** Stores a clone. */
    void addEvent (const Event& event);
    /** Stores a clone of the event and deletes the one given. */
    void addEvent (std::unique_ptr<Event> event);

    int getNumEvents() const noexcept { return static_cast<int> (events.size()); }
    /** Requires an event. */
    const Event& getFirstEvent() const { return *events.front(); }
    const Event& getEvent (int index) const { return *events[static_cast<std::size_t> (index)]; }

    int getNumCommands() const noexcept { return static_cast<int> (commands.size()); }
    void addCommand (const ControlCommand& command) { commands.push_back (command); }
    /** Requires a command. */
    ControlCommand getFirstCommand() const { return commands.front(); }
    const std::vector<ControlCommand>& getCommands() const noexcept { return commands; }

    void clear();

    /** The commands below require one command at least. */
    bool isModifierMapping() const;
    bool getAuxiliaryFlag (const ControlCenter& centre) const;
    bool hasGroup (const ControlCenter& centre) const;
    juce::String getControlName (const ControlCenter& centre) const;

    /** Replaces the commands by one empty command for each control of the first command's
        group and instance. */
    void expandToGroup (const ControlCenter& centre);

    /** Fewer commands first; equal counts by the first command. */
    bool operator< (const EventMapping& other) const;

private:
    std::vector<std::unique_ptr<Event>> events;
    std::vector<ControlCommand> commands;
};

} // namespace control
