#include "mapped/ChipClasses.h"

namespace mapped
{

namespace
{
template <class Wrapper>
void add (ChipRegistry& registry, const char* className)
{
    registry.addPrototype (className, new Wrapper());
}
} // namespace

juce::String Chip::getClassName() const
{
    return "Unregistered Class";
}

void registerChipClasses (ChipRegistry& registry)
{
    add<NullaryActionTrigger> (registry, "ActionTrigger");
    add<LogicActionTrigger> (registry, "LogicActionTrigger");
    add<NormalActionTrigger> (registry, "NormalActionTrigger");
    add<PolarActionTrigger> (registry, "PolarActionTrigger");
    add<IntegerActionTrigger> (registry, "IntegerActionTrigger");
    add<RealActionTrigger> (registry, "RealActionTrigger");
    add<ScratchActionTrigger> (registry, "ScratchActionTrigger");
    add<ModifierActionTrigger> (registry, "ModifierActionTrigger");
    add<CommandSink> (registry, "CommandSink");
    add<CommandSource> (registry, "CommandSource");
    add<KeyboardEventSource> (registry, "KeyboardEventSource");
    add<MidiEventGenerator> (registry, "MidiEventGenerator");
    add<MidiEventDispatch> (registry, "MidiEventDispatch");
    add<MidiEventFilter> (registry, "MidiEventFilter");
    add<MidiEventValueRetriever> (registry, "MidiEventValueRetriever");
    add<MidiEventSource> (registry, "MidiEventSource");
    add<MidiEventQueue> (registry, "MidiEventQueue");
    add<LogicInvert> (registry, "LogicInvert");
    add<LogicFilter> (registry, "LogicFilter");
    add<LogicAnd> (registry, "LogicAnd");
    add<LogicOr> (registry, "LogicOr");
    add<LogicXor> (registry, "LogicXor");
    add<LogicOn> (registry, "LogicOn");
    add<LogicOff> (registry, "LogicOff");
    add<LogicToTrigger> (registry, "LogicToTrigger");
    add<MidiEventToTrigger> (registry, "MidiEventToTrigger");
    add<NormalToTrigger> (registry, "NormalToTrigger");
    add<NormalInvert> (registry, "NormalInvert");
    add<NormalMap> (registry, "NormalMap");
    add<NormalInRange> (registry, "NormalInRange");
    add<NormalCenter> (registry, "NormalCenter");
    add<NormalMapToPolar> (registry, "NormalMapToPolar");
    add<NormalDiscretizeToInteger> (registry, "NormalDiscretizeToInteger");
    add<NormalMapToInteger> (registry, "NormalMapToInteger");
    add<NormalDiscretizeToSelector> (registry, "NormalDiscretizeToSelector");
    add<NormalMapToIncDecSelector> (registry, "NormalMapToIncDecSelector");
    add<NormalMapToSelector> (registry, "NormalMapToSelector");
    add<PolarSign> (registry, "PolarSign");
    add<PolarNorm> (registry, "PolarNorm");
    add<PolarAbs> (registry, "PolarAbs");
    add<NormalFactor> (registry, "NormalFactor");
    add<PolarFactor> (registry, "PolarFactor");
    add<IntegerNormalFactor> (registry, "IntegerNormalFactor");
    add<IntegerFactor> (registry, "IntegerFactor");
    add<RoundedNormalIntegerFactor> (registry, "RoundedNormalIntegerFactor");
    add<Countdown> (registry, "Countdown");
    add<Metronom> (registry, "Metronom");
    add<JogHandlerTick> (registry, "JogHandlerTick");
    add<JogHandlerPosition> (registry, "JogHandlerPosition");
    add<GateCommand> (registry, "GateCommand");
    add<GateDoubleValue> (registry, "GateDoubleValue");
    add<IntegerAccumulatorGate> (registry, "IntegerAccumulatorGate");
    add<GateLogicValue> (registry, "GateLogicValue");
    add<GateIntegerValue> (registry, "GateIntegerValue");
    add<SwitchLogic> (registry, "SwitchLogic");
    add<SwitchTrigger> (registry, "SwitchTrigger");
    add<SwitchInvLogic> (registry, "SwitchInvLogic");
    add<SwitchInvTrigger> (registry, "SwitchInvTrigger");
    add<SwitchCommand> (registry, "SwitchCommand");
    add<SyncedInputsSwitchCommand> (registry, "SyncedInputsSwitchCommand");
    add<SwitchInteger> (registry, "SwitchInteger");
    add<IntegerAbs> (registry, "IntegerAbs");
    add<IntegerDifferenciation> (registry, "IntegerDifferenciation");
    add<MidiValueWrappingDifferenciation> (registry, "MidiValueWrappingDifferenciation");
    add<HiResMidiValueWrappingDifferenciation> (registry, "HiResMidiValueWrappingDifferenciation");
    add<RoundDoubleToInteger> (registry, "RoundDoubleToInteger");
    add<IntegerSign> (registry, "IntegerSign");
    add<CommandViewer> (registry, "CommandViewer");
    add<MidiIOSelector> (registry, "MidiIOSelector");
    add<NormalHistory> (registry, "NormalHistory");
}

} // namespace mapped
