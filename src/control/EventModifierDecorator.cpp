#include "control/EventModifierDecorator.h"

namespace control
{

bool EventModifierDecorator::decorate (Event& event)
{
    if (! enabled)
        return false;

    const auto id = event.getEventId();

    for (const auto& excluded : excludedEvents)
        if (excluded->getEventId() == id)
            return false;

    if (canDecorate (event))
    {
        if (isRelease (event))
        {
            for (auto it = heldPresses.begin(); it != heldPresses.end(); ++it)
            {
                if (it->event->getEventId() != id)
                    continue;

                stamp (event, it->state);
                heldPresses.erase (it);
                return true;
            }
        }
        else if (isPress (event) && ! state.isEmpty())
        {
            heldPresses.push_back ({ std::unique_ptr<Event> (event.clone()), state });
        }
    }

    if (state.isEmpty())
        return false;

    stamp (event, state);
    return true;
}

void EventModifierDecorator::setExcludedEvents (const EventMapping& mapping)
{
    excludedEvents.clear();

    for (int i = 0; i < mapping.getNumEvents(); ++i)
        excludedEvents.emplace_back (mapping.getEvent (i).clone());
}

} // namespace control
