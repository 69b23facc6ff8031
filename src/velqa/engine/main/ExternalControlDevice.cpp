#include "velqa/engine/main/ExternalControlDevice.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "settings/SettingsManager.h"

namespace velqa
{

namespace
{
using V = control::ControlValue;

struct Row
{
    const char* name;
    const char* displayName;
    std::int32_t kind;
};

const Row rows[3] = {
    { "InvertControlDecks", "Invert Control Decks", V::triggerType },
    { "ControlPlayerA", "Control Player A", V::logicType },
    { "ControlPlayerB", "Control Player B", V::logicType },
};
} // namespace

ExternalControlDevice::ExternalControlDevice (settings::SettingsManager& settingsStore)
    : Device (family, 1, "External Control"), store (settingsStore)
{
    updateInverted();
    store.addListener (this);
}

ExternalControlDevice::~ExternalControlDevice()
{
    store.removeListener (this);
}

bool ExternalControlDevice::isSet (int key) const
{
    if (! store.hasProperty (key))
        return false;
    const auto& value = store.getProperty (key);
    return value.isBool() ? value.getBool() : (value.isInt() && value.getInt() != 0);
}

void ExternalControlDevice::set (int key, bool on)
{
    store.setProperty (key, settings::PropertyValue (on));
}

void ExternalControlDevice::updateInverted()
{
    const bool la = isSet (leftControlsA), lb = isSet (leftControlsB), ra = isSet (rightControlsA),
               rb = isSet (rightControlsB);
    if (la)
        decksInverted = lb || ra;
    else if (lb || ra)
        decksInverted = true;
    else if (rb)
        decksInverted = false;
    // None set: the flag keeps its value.
}

void ExternalControlDevice::invertControlDecks()
{
    const bool anySet = isSet (leftControlsA) || isSet (leftControlsB) || isSet (rightControlsA) || isSet (rightControlsB);

    if (isSet (leftControlsA))
    {
        set (leftControlsA, false);
        if (isSet (rightControlsB))
        {
            set (rightControlsB, false);
            set (rightControlsA, true);
        }
        set (leftControlsB, true);
    }
    else if (isSet (leftControlsB))
    {
        set (leftControlsB, false);
        if (isSet (rightControlsA))
        {
            set (rightControlsA, false);
            set (rightControlsB, true);
        }
        set (leftControlsA, true);
    }
    else if (isSet (rightControlsA))
    {
        set (rightControlsA, false);
        set (rightControlsB, true);
    }
    else if (isSet (rightControlsB))
    {
        set (rightControlsB, false);
        set (rightControlsA, true);
    }

    // The new assignment says which way the decks go; with none, only the flag turns over (a
    // flip after the recomputation would undo what the assignment just said).
    if (anySet)
        updateInverted();
    else
        decksInverted = ! decksInverted;
}

void ExternalControlDevice::switchPlayer (bool playerA, bool on)
{
    const int sameLeft = playerA ? leftControlsA : leftControlsB;
    const int sameRight = playerA ? rightControlsA : rightControlsB;

    if (on)
    {
        // A player takes the input the other player leaves free.
        if (playerA)
        {
            if (decksInverted)
                set (isSet (rightControlsB) ? leftControlsA : rightControlsA, true);
            else
                set (isSet (leftControlsB) ? rightControlsA : leftControlsA, true);
        }
        else
        {
            if (decksInverted)
                set (isSet (leftControlsA) ? rightControlsB : leftControlsB, true);
            else
                set (isSet (rightControlsA) ? leftControlsB : rightControlsB, true);
        }
    }
    else if (isSet (sameLeft))
        set (sameLeft, false);
    else if (isSet (sameRight))
        set (sameRight, false);
}

bool ExternalControlDevice::performAction (const control::ControlCommand& command, const control::Modifiers&)
{
    const auto& address = command.getAddress();
    if (address.getSpace() != control::ControlAddress::controlSpace || address.getFamily() != family
        || address.getInstance() != getDeviceInstance())
        return false;

    switch (address.getControl())
    {
        case invertControlDecksControl:
            invertControlDecks();
            return true;
        case controlPlayerAControl:
        case controlPlayerBControl:
        {
            const bool a = address.getControl() == controlPlayerAControl;
            auto value = V::makeLogic (a ? isPlayerAControlled() : isPlayerBControlled());
            command.getAction().apply (value);
            switchPlayer (a, value.getLogic());
            return true;
        }
        default:
            return false;
    }
}

void ExternalControlDevice::settingChanged (settings::SettingsManager*, int key)
{
    // A deck stays controlled while either input drives it.
    if (key == leftControlsA || key == rightControlsA)
        dispatchControl (controlPlayerAControl, V::makeLogic (isPlayerAControlled()), false);
    else if (key == leftControlsB || key == rightControlsB)
        dispatchControl (controlPlayerBControl, V::makeLogic (isPlayerBControlled()), false);
    else
        return;
    updateInverted();
}

bool ExternalControlDevice::getControlValue (std::uint8_t control, V& value) const
{
    switch (control)
    {
        case controlPlayerAControl: value = V::makeLogic (isPlayerAControlled()); return true;
        case controlPlayerBControl: value = V::makeLogic (isPlayerBControlled()); return true;
        default: return false;
    }
}

bool ExternalControlDevice::getControlDescription (int index, control::ControlDescription& description) const
{
    return describeControlAt (index, description);
}

bool ExternalControlDevice::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    const int id = address.getControl();
    if (id < 1 || id > 3)
        return false;

    const auto& row = rows[id - 1];
    description.family = family;
    description.address = address;
    description.enabled = true;
    description.valueType = row.kind;
    description.name = row.name;
    description.description = row.displayName;
    description.category = "External Control";
    description.direction = row.kind == V::triggerType ? control::ControlDescription::input
                                                       : control::ControlDescription::inputOutput;
    return true;
}

} // namespace velqa
