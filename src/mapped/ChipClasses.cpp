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
}

} // namespace mapped
