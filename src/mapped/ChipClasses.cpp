#include "mapped/ChipClasses.h"

#include "mapped/Plugin.h"

namespace mapped
{

namespace
{
template <class ChipType>
void add (Plugin& plugin, const char* className)
{
    plugin.registerChip (className, [] { return static_cast<mapping::Chip*> (new ChipType()); });
}
} // namespace

void registerChipClasses (Plugin& plugin)
{
    add<SwitchLogic> (plugin, "SwitchLogic");
    add<SwitchTrigger> (plugin, "SwitchTrigger");
    add<GateCommand> (plugin, "GateCommand");

    add<control::KeyboardEventSource> (plugin, "KeyboardEventSource");
    add<control::CommandSource> (plugin, "CommandSource");
    add<control::CommandSink> (plugin, "CommandSink");
    add<control::NullaryActionTrigger> (plugin, "ActionTrigger");
    add<control::LogicActionTrigger> (plugin, "LogicActionTrigger");
    add<control::IntegerActionTrigger> (plugin, "IntegerActionTrigger");
    add<control::NormalActionTrigger> (plugin, "NormalActionTrigger");
    add<control::PolarActionTrigger> (plugin, "PolarActionTrigger");
    add<control::RealActionTrigger> (plugin, "RealActionTrigger");
    add<control::ModifierActionTrigger> (plugin, "ModifierActionTrigger");
    add<control::ScratchActionTrigger> (plugin, "ScratchActionTrigger");
}

} // namespace mapped
