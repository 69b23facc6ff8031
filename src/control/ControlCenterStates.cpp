#include "control/ControlCenter.h"

#include <algorithm>

namespace control
{

namespace
{
// How long after the last refused move a take-over disagreement is called off.
constexpr int takeOverTimeoutMs = 1000;

class StateNotification final : public core::Notification<ControlCenter, StateChangeListener>
{
public:
    explicit StateNotification (const ControlState& publishedState) : state (publishedState) {}

    void call (ControlCenter*, StateChangeListener* listener) const override { listener->controlStateChanged (state); }

private:
    const ControlState& state;
};

class TakeOverNotification final : public core::Notification<ControlCenter, ControlCenter::TakeOverListener>
{
public:
    TakeOverNotification (const ControlAddress& a, const ControlValue& r, const ControlValue& c)
        : address (a), requested (r), current (c)
    {
    }

    void call (ControlCenter*, ControlCenter::TakeOverListener* listener) const override
    {
        listener->takeOverStateChanged (address, requested, current);
    }

private:
    const ControlAddress& address;
    const ControlValue& requested;
    const ControlValue& current;
};
} // namespace

void ControlCenter::publishState (const ControlState& state)
{
    ControlDescription description;
    if (!describe (state.getAddress(), description) || !description.enabled)
        return;

    if (!isOwnerEnabled (state.getAddress()))
        return;

    // One copy of every mapping, kinds in order, taken before the first is called: a mapping
    // may add or remove mappings (even every kind, erasing the map's entries) while it turns
    // the state into feedback.
    std::vector<core::Ref<ControllerMapping>> snapshot;
    for (const auto& [kind, mappings] : controllerMappings)
        snapshot.insert (snapshot.end(), mappings.begin(), mappings.end());

    for (auto& mapping : snapshot)
        mapping->forwardState (state);

    notify (this, StateNotification (state));
}

void ControlCenter::publishIfReadable (const ControlAddress& address)
{
    ControlValue value;
    if (getValue (address, value) && isOwnerEnabled (address))
        publishState (ControlState (address, value));
}

void ControlCenter::refreshOutputs()
{
    // Addresses first: publishing may reach code that registers or unregisters controls.
    std::vector<ControlAddress> outputs;
    outputs.reserve (static_cast<size_t> (registry.size()));

    for (const auto& entry : registry.getEntries())
        if (entry.isOutput())
            outputs.push_back (entry.address);

    for (const auto* space :
         {static_cast<const Controllable*> (&modifiers), static_cast<const Controllable*> (&registers)})
    {
        const auto count = space->getNumControls();
        for (int i = 0; i < count; ++i)
        {
            ControlDescription description;
            if (space->getControlDescription (i, description) && description.isOutput())
                outputs.push_back (description.address);
        }
    }

    for (const auto& address : outputs)
        publishIfReadable (address);
}

void ControlCenter::modifierChanged (Modifiers*, Channel<Mod> channel, const ControlValue& value)
{
    publishState (ControlState (ControlAddress::makeModifier (channel.number), value));
}

void ControlCenter::registerChanged (Registers*, Channel<Reg> channel, const ControlValue& value)
{
    publishState (ControlState (ControlAddress::makeRegister (channel.number), value));
}

//==================================================================================================
void ControlCenter::trackTakeOver (const ControlAddress& address)
{
    previousTakeOverValues.try_emplace (address);
    lastTakeOverSources.try_emplace (address, 0);
}

void ControlCenter::resetTakeOverSource (const ControlAddress& address)
{
    previousTakeOverValues.try_emplace (address);
    lastTakeOverSources[address] = 0;
}

void ControlCenter::clearRegisteredStates()
{
    for (const auto& timer : takeOverTimers)
        stopTimer (timer.timerId);

    takeOverTimers.clear();

    {
        const juce::ScopedLock lock (pendingLock);
        pendingTakeOvers.clear();
    }

    cancelPendingUpdate();
    previousTakeOverValues.clear();
    lastTakeOverSources.clear();
}

void ControlCenter::forgetAddress (const ControlAddress& address)
{
    registry.removeIf ([&address] (const ControlDescription& entry) { return entry.address == address; });

    if (const auto timer = findTimer (address); timer != takeOverTimers.end())
    {
        stopTimer (timer->timerId);
        takeOverTimers.erase (timer);
    }

    {
        const juce::ScopedLock lock (pendingLock);
        pendingTakeOvers.erase (std::remove_if (pendingTakeOvers.begin(), pendingTakeOvers.end(),
                                                [&address] (const PendingTakeOver& pending) { return pending.address == address; }),
                                pendingTakeOvers.end());
    }

    previousTakeOverValues.erase (address);
    lastTakeOverSources.erase (address);
}

void ControlCenter::applyNormalWithTakeOver (NormalValueControl& control, const ControlCommand& command,
                                             ControlValue& entryValue)
{
    control.getValue (entryValue);

    if (!entryValue.isNormal())
    {
        command.getAction().apply (entryValue);
        control.setValue (entryValue);
        return;
    }

    if (applyNormalTakeOverRule (command, entryValue))
        control.setValue (entryValue);
}

bool ControlCenter::applyNormalTakeOverRule (const ControlCommand& command, ControlValue& value)
{
    const auto& action = command.getAction();
    const auto& address = command.getAddress();
    const auto sourceKnown = lastTakeOverSources.find (address) != lastTakeOverSources.end();
    auto& previous = previousTakeOverValues[address];
    auto& lastSource = lastTakeOverSources[address];
    const auto operand = action.getOperand();

    const auto* kind = ControlAction::getTypeObject (action.getKind());
    if (takeOverSuspended || kind == nullptr || !kind->usesTakeOver())
    {
        action.apply (value);
        if (action.getKind() == ControlAction::setNormal)
            previous = operand;
        lastSource = 0;
        return true;
    }

    if (previous.isEmpty())
        previous = operand;

    auto previousForRule = previous;
    const auto sourceForRule = lastSource;

    // Recorded before the control hears the value: its setter may send the next command.
    previous = operand;
    lastSource = action.getSource();

    if (action.applyWithState (value, previousForRule, sourceForRule))
        return true;

    if (operand.notEquals (value) && sourceKnown)
        // The first refused move only learns where this source stands; from the second on the
        // controller is told that it has to catch the value.
        postTakeOverState (address, operand);

    return false;
}

void ControlCenter::performLogicAction (const Controllable&, const ControlCommand& command,
                                        const std::function<bool()>& getter, const std::function<void (bool)>& setter)
{
    auto value = ControlValue::makeLogic (getter());
    command.getAction().apply (value);
    setter (value.getLogic());
}

void ControlCenter::performIntegerAction (const Controllable&, const ControlCommand& command,
                                          const std::function<int()>& getter, const std::function<void (int)>& setter)
{
    auto value = ControlValue::makeInteger (getter());
    command.getAction().apply (value);
    setter (value.getInteger());
}

void ControlCenter::applyNormalAction (const Controllable&, const ControlCommand& command,
                                       const std::function<double()>& getter, const std::function<void (double)>& setter)
{
    const auto& action = command.getAction();

    switch (action.getKind())
    {
    case ControlAction::setNormal:
    case ControlAction::addNormal:
    case ControlAction::subNormal:
    case ControlAction::setNormalTakeOver:
    {
        auto value = ControlValue::makeNormal (getter());
        if (applyNormalTakeOverRule (command, value))
            setter (value.getDouble());
        return;
    }
    case ControlAction::setPolar:
    case ControlAction::addPolar:
    {
        auto value = ControlValue::makePolar (getter());
        action.apply (value);
        setter (value.getDouble());
        return;
    }
    case ControlAction::setReal:
    case ControlAction::addReal:
    {
        auto value = ControlValue::makeReal (getter());
        action.apply (value);
        setter (value.getDouble());
        return;
    }
    default:
        return;
    }
}

void ControlCenter::postTakeOverState (const ControlAddress& address, const ControlValue& requested)
{
    ControlValue current;
    if (!getValue (address, current))
        current = ControlValue();

    {
        const juce::ScopedLock lock (pendingLock);

        const auto queued = std::find_if (pendingTakeOvers.begin(), pendingTakeOvers.end(),
                                          [&address] (const PendingTakeOver& p) { return p.address == address; });
        if (queued != pendingTakeOvers.end())
        {
            queued->requested = requested;
            queued->current = current;
        }
        else
        {
            pendingTakeOvers.push_back ({address, requested, current});
        }
    }

    triggerAsyncUpdate();
}

std::vector<ControlCenter::TakeOverTimer>::iterator ControlCenter::findTimer (const ControlAddress& address)
{
    return std::find_if (takeOverTimers.begin(), takeOverTimers.end(),
                         [&address] (const TakeOverTimer& t) { return t.address == address; });
}

void ControlCenter::handleAsyncUpdate()
{
    for (;;)
    {
        PendingTakeOver pending;
        {
            const juce::ScopedLock lock (pendingLock);
            if (pendingTakeOvers.empty())
                return;

            pending = std::move (pendingTakeOvers.front());
            pendingTakeOvers.pop_front();
        }

        takeOverListeners.notify (this, TakeOverNotification (pending.address, pending.requested, pending.current));

        auto timer = findTimer (pending.address);

        if (pending.requested.notEquals (pending.current))
        {
            if (timer != takeOverTimers.end())
            {
                startTimer (timer->timerId, takeOverTimeoutMs);
            }
            else
            {
                // Ids only grow while the list holds entries, so appending keeps it sorted.
                const auto id = takeOverTimers.empty() ? 0 : takeOverTimers.back().timerId + 1;
                takeOverTimers.push_back ({pending.address, id});
                startTimer (id, takeOverTimeoutMs);
            }
        }
        else if (timer != takeOverTimers.end())
        {
            stopTimer (timer->timerId);
            takeOverTimers.erase (timer);
        }
    }
}

void ControlCenter::timerCallback (int timerId)
{
    stopTimer (timerId);

    const auto timer = std::find_if (takeOverTimers.begin(), takeOverTimers.end(),
                                     [timerId] (const TakeOverTimer& t) { return t.timerId == timerId; });
    if (timer == takeOverTimers.end())
        return;

    const auto address = timer->address;
    takeOverTimers.erase (timer);

    // Reported as requested equal to current: the controller no longer has to catch the value.
    ControlValue current;
    if (!getValue (address, current))
        current = ControlValue();
    postTakeOverState (address, current);
}

} // namespace control
