#include "mapped/ChipClasses.h"

#include "mapped/Plugin.h"
#include "mapping/ConversionChips.h"
#include "mapping/LogicChips.h"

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

    using namespace mapping;
    add<IntegerSign> (plugin, "IntegerSign");
    add<IntegerAbs> (plugin, "IntegerAbs");
    add<IntegerDifferenciation> (plugin, "IntegerDifferenciation");
    add<MidiValueWrappingDifferenciation> (plugin, "MidiValueWrappingDifferenciation");
    add<HiResMidiValueWrappingDifferenciation> (plugin, "HiResMidiValueWrappingDifferenciation");
    add<RoundDoubleToInteger> (plugin, "RoundDoubleToInteger");
    add<NormalFactor> (plugin, "NormalFactor");
    add<PolarFactor> (plugin, "PolarFactor");
    add<IntegerNormalFactor> (plugin, "IntegerNormalFactor");
    add<IntegerFactor> (plugin, "IntegerFactor");
    add<RoundedNormalIntegerFactor> (plugin, "RoundedNormalIntegerFactor");
    add<PolarNorm> (plugin, "PolarNorm");
    add<PolarAbs> (plugin, "PolarAbs");
    add<PolarSign> (plugin, "PolarSign");
    add<NormalDiscretizeToSelector> (plugin, "NormalDiscretizeToSelector");
    add<NormalDiscretizeToInteger> (plugin, "NormalDiscretizeToInteger");
    add<NormalMapToSelector> (plugin, "NormalMapToSelector");
    add<NormalMapToInteger> (plugin, "NormalMapToInteger");
    add<NormalMapToIncDecSelector> (plugin, "NormalMapToIncDecSelector");
    add<NormalCenter> (plugin, "NormalCenter");
    add<NormalMapToPolar> (plugin, "NormalMapToPolar");
    add<NormalInRange> (plugin, "NormalInRange");
    add<NormalInvert> (plugin, "NormalInvert");
    add<NormalMap> (plugin, "NormalMap");
    add<IntegerAccumulatorGate> (plugin, "IntegerAccumulatorGate");

    add<LogicFilter> (plugin, "LogicFilter");
    add<LogicAnd> (plugin, "LogicAnd");
    add<LogicOr> (plugin, "LogicOr");
    add<LogicXor> (plugin, "LogicXor");
    add<LogicInvert> (plugin, "LogicInvert");
    add<LogicToTrigger> (plugin, "LogicToTrigger");
    add<LogicOn> (plugin, "LogicOn");
    add<LogicOff> (plugin, "LogicOff");
    add<Metronom> (plugin, "Metronom");
    add<Countdown> (plugin, "Countdown");
    add<TestChip> (plugin, "TestChip");
}

} // namespace mapped
