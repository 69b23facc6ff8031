#pragma once

#include "control/CommandChips.h"
#include "mapped/Chip.h"
#include "mapped/DiagnosticChips.h"
#include "mapping/ConversionChips.h"
#include "mapping/LogicChips.h"
#include "mapping/Switch.h"
#include "midi/JogHandler.h"
#include "midi/MidiChips.h"
#include "midi/MidiEventQueue.h"

#include "core/Factory.h"

namespace mapped
{

/** The registry of the chip plug-in: one prototype per class name of the chip graphs, names
    in ascending character order. */
using ChipRegistry = core::PrototypeFactory<Chip, juce::String>;

/** One wrapper class per chip class of the graph documents, mapped::<class name>, each making
    its control chip with default pins. The nullary action trigger is registered as
    "ActionTrigger", the name its documents use. */
#define ZINDO_MAPPED_CHIP(Name, ControlChip)                    \
    namespace classnames                                        \
    {                                                           \
    inline constexpr char Name[] = #Name;                       \
    }                                                           \
    using Name = RegisteredChip<ControlChip, classnames::Name>;

ZINDO_MAPPED_CHIP (NullaryActionTrigger, control::NullaryActionTrigger)
ZINDO_MAPPED_CHIP (LogicActionTrigger, control::LogicActionTrigger)
ZINDO_MAPPED_CHIP (NormalActionTrigger, control::NormalActionTrigger)
ZINDO_MAPPED_CHIP (PolarActionTrigger, control::PolarActionTrigger)
ZINDO_MAPPED_CHIP (IntegerActionTrigger, control::IntegerActionTrigger)
ZINDO_MAPPED_CHIP (RealActionTrigger, control::RealActionTrigger)
ZINDO_MAPPED_CHIP (ScratchActionTrigger, control::ScratchActionTrigger)
ZINDO_MAPPED_CHIP (ModifierActionTrigger, control::ModifierActionTrigger)
ZINDO_MAPPED_CHIP (CommandSink, control::CommandSink)
ZINDO_MAPPED_CHIP (CommandSource, control::CommandSource)
ZINDO_MAPPED_CHIP (KeyboardEventSource, control::KeyboardEventSource)
ZINDO_MAPPED_CHIP (MidiEventGenerator, midi::MidiEventGenerator)
ZINDO_MAPPED_CHIP (MidiEventDispatch, midi::MidiEventDispatch)
ZINDO_MAPPED_CHIP (MidiEventFilter, midi::MidiEventFilter)
ZINDO_MAPPED_CHIP (MidiEventValueRetriever, midi::MidiEventValueRetriever)
ZINDO_MAPPED_CHIP (MidiEventSource, midi::MidiEventSource)
ZINDO_MAPPED_CHIP (MidiEventQueue, midi::MidiEventQueue)
ZINDO_MAPPED_CHIP (LogicInvert, mapping::LogicInvert)
ZINDO_MAPPED_CHIP (LogicFilter, mapping::LogicFilter)
ZINDO_MAPPED_CHIP (LogicAnd, mapping::LogicAnd)
ZINDO_MAPPED_CHIP (LogicOr, mapping::LogicOr)
ZINDO_MAPPED_CHIP (LogicXor, mapping::LogicXor)
ZINDO_MAPPED_CHIP (LogicOn, mapping::LogicOn)
ZINDO_MAPPED_CHIP (LogicOff, mapping::LogicOff)
ZINDO_MAPPED_CHIP (LogicToTrigger, mapping::LogicToTrigger)
ZINDO_MAPPED_CHIP (MidiEventToTrigger, mapping::ToTrigger<midi::MidiEventPin>)
ZINDO_MAPPED_CHIP (NormalToTrigger, mapping::ToTrigger<mapping::NormalPin>)
ZINDO_MAPPED_CHIP (NormalInvert, mapping::NormalInvert)
ZINDO_MAPPED_CHIP (NormalMap, mapping::NormalMap)
ZINDO_MAPPED_CHIP (NormalInRange, mapping::NormalInRange)
ZINDO_MAPPED_CHIP (NormalCenter, mapping::NormalCenter)
ZINDO_MAPPED_CHIP (NormalMapToPolar, mapping::NormalMapToPolar)
ZINDO_MAPPED_CHIP (NormalDiscretizeToInteger, mapping::NormalDiscretizeToInteger)
ZINDO_MAPPED_CHIP (NormalMapToInteger, mapping::NormalMapToInteger)
ZINDO_MAPPED_CHIP (NormalDiscretizeToSelector, mapping::NormalDiscretizeToSelector)
ZINDO_MAPPED_CHIP (NormalMapToIncDecSelector, mapping::NormalMapToIncDecSelector)
ZINDO_MAPPED_CHIP (NormalMapToSelector, mapping::NormalMapToSelector)
ZINDO_MAPPED_CHIP (PolarSign, mapping::PolarSign)
ZINDO_MAPPED_CHIP (PolarNorm, mapping::PolarNorm)
ZINDO_MAPPED_CHIP (PolarAbs, mapping::PolarAbs)
ZINDO_MAPPED_CHIP (NormalFactor, mapping::NormalFactor)
ZINDO_MAPPED_CHIP (PolarFactor, mapping::PolarFactor)
ZINDO_MAPPED_CHIP (IntegerNormalFactor, mapping::IntegerNormalFactor)
ZINDO_MAPPED_CHIP (IntegerFactor, mapping::IntegerFactor)
ZINDO_MAPPED_CHIP (RoundedNormalIntegerFactor, mapping::RoundedNormalIntegerFactor)
ZINDO_MAPPED_CHIP (Countdown, mapping::Countdown)
ZINDO_MAPPED_CHIP (Metronom, mapping::Metronom)
ZINDO_MAPPED_CHIP (JogHandlerTick, midi::JogHandlerTick)
ZINDO_MAPPED_CHIP (JogHandlerPosition, midi::JogHandlerPosition)
ZINDO_MAPPED_CHIP (GateCommand, mapping::Gate<control::ControlCommandPin>)
ZINDO_MAPPED_CHIP (GateDoubleValue, mapping::Gate<mapping::DoublePin>)
ZINDO_MAPPED_CHIP (IntegerAccumulatorGate, mapping::IntegerAccumulatorGate)
ZINDO_MAPPED_CHIP (GateLogicValue, mapping::Gate<mapping::LogicPin>)
ZINDO_MAPPED_CHIP (GateIntegerValue, mapping::Gate<mapping::IntPin>)
ZINDO_MAPPED_CHIP (SwitchLogic, mapping::Switch<mapping::LogicPin>)
ZINDO_MAPPED_CHIP (SwitchTrigger, mapping::Switch<mapping::TriggerPin>)
ZINDO_MAPPED_CHIP (SwitchInvLogic, mapping::SwitchInv<mapping::LogicPin>)
ZINDO_MAPPED_CHIP (SwitchInvTrigger, mapping::SwitchInv<mapping::TriggerPin>)
ZINDO_MAPPED_CHIP (SwitchCommand, mapping::Switch<control::ControlCommandPin>)
ZINDO_MAPPED_CHIP (SyncedInputsSwitchCommand, mapping::SyncedInputsSwitch<control::ControlCommandPin>)
ZINDO_MAPPED_CHIP (SwitchInteger, mapping::Switch<mapping::IntPin>)
ZINDO_MAPPED_CHIP (IntegerAbs, mapping::IntegerAbs)
ZINDO_MAPPED_CHIP (IntegerDifferenciation, mapping::IntegerDifferenciation)
ZINDO_MAPPED_CHIP (MidiValueWrappingDifferenciation, mapping::MidiValueWrappingDifferenciation)
ZINDO_MAPPED_CHIP (HiResMidiValueWrappingDifferenciation, mapping::HiResMidiValueWrappingDifferenciation)
ZINDO_MAPPED_CHIP (RoundDoubleToInteger, mapping::RoundDoubleToInteger)
ZINDO_MAPPED_CHIP (IntegerSign, mapping::IntegerSign)

#undef ZINDO_MAPPED_CHIP

/** Registers the 70 classes, the three window chips among them, in the registry. */
void registerChipClasses (ChipRegistry& registry);

} // namespace mapped
