#pragma once

#include "control/CommandChips.h"
#include "mapping/Switch.h"

namespace mapped
{

class Plugin;

/** The switches and the command gate that the keyboard presets' graphs name. */
class SwitchLogic final : public mapping::Switch<mapping::LogicPin>
{
};

class SwitchTrigger final : public mapping::Switch<mapping::TriggerPin>
{
};

class GateCommand final : public mapping::Gate<control::ControlCommandPin>
{
};

/** Registers every chip class of the controller mappings in the plug-in. */
void registerChipClasses (Plugin& plugin);

} // namespace mapped
