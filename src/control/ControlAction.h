#pragma once

#include "control/ControlValue.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace lube
{
class TokenStream;
}

namespace control
{

/** What to do to a control's value: one of twenty kinds (set, add, toggle, reset, extremes,
    trigger, take-over set), with an operand where the kind needs one, and the number of the
    source that sent it (0 when unknown), which soft take-over compares between moves.

    A plain value. */
class ControlAction
{
public:
    enum Kind : std::int32_t
    {
        noAction = -1,
        trigger = 0,
        reset = 1,
        min = 2,
        max = 3,
        setLogic = 4,
        toggleLogic = 5,
        setInteger = 6,
        addInteger = 7,
        setNormal = 8,
        addNormal = 9,
        subNormal = 10,
        setNormalTakeOver = 11,
        setPolar = 12,
        addPolar = 13,
        setReal = 14,
        addReal = 15,
        setScratch = 16,
        setString = 17,
        setModifier = 18,
        toggleModifier = 19,
        numKinds = 20
    };

    class Type;
    class NullaryType;
    class UnaryLogicType;
    class UnaryIntegerType;
    class UnaryNormalType;
    class UnaryPolarType;
    class UnaryRealType;
    class UnaryScratchType;
    class UnaryStringType;
    class UnaryModifierType;
    class TriggerType;
    class ResetType;
    class MinType;
    class MaxType;
    class SetLogicType;
    class ToggleLogicType;
    class SetIntegerType;
    class AddIntegerType;
    class SetNormalType;
    class AddNormalType;
    class SubNormalType;
    class SetNormalTakeOverType;
    class SetPolarType;
    class AddPolarType;
    class SetRealType;
    class AddRealType;
    class SetScratchType;
    class SetStringType;
    class SetModifierType;
    class ToggleModifierType;

    /** No action. */
    ControlAction() = default;
    /** A kind with an empty operand. */
    explicit ControlAction (std::int32_t kind, std::int32_t source = 0);
    ControlAction (std::int32_t kind, const ControlValue& operand, std::int32_t source = 0);

    std::int32_t getKind() const noexcept { return kind; }
    ControlValue getOperand() const { return operand; }
    std::int32_t getSource() const noexcept { return source; }

    /** Applies the kind's effect to the value; true when the value changed (a Trigger value
        always counts as changed). Applying a kind to a value of a type it is not meant for
        still runs the effect and gives the value the kind's type. */
    bool apply (ControlValue& value) const;

    /** Applies with soft take-over. The first time (previous empty) this is a plain apply, and
        the operand becomes the previous value; afterwards SetNormalTakeOver moves the value
        only under the take-over rule, every other kind applies plainly. The caller records
        the operand and source of each take-over action. True when the value changed. */
    bool applyWithState (ControlValue& value, ControlValue& previous, std::int32_t lastSource) const;

    bool equals (const ControlAction& other) const;
    /** No action first, then by kind, then by operand. */
    bool less (const ControlAction& other) const;

    /** "null", the kind's name, or the name with the operand: "SetNormal(.[0.5])". */
    juce::String toString() const;

    /** Reads the text toString writes: "null", a kind's name, or a kind's name with an operand
        in parentheses that the kind accepts (without one the operand is empty, as toString
        writes an action with an empty operand). On failure the action keeps its old value; the stream may be left anywhere. */
    bool parse (lube::TokenStream& tokens);

    /** The name of a kind: "Trigger" ... "ToggleModifier"; empty outside the table. */
    static juce::String kindName (std::int32_t kind);
    /** The kind object of a kind number; null for no action and any other number. */
    static const Type* getTypeObject (std::int32_t kind) noexcept;

    /** Fills the list with every kind whose operand has the value type (-1: the kinds without
        operand), in kind order; returns how many. */
    static int kindsWithOperand (std::int32_t valueType, std::vector<std::int32_t>& kinds);

    /** The actions built once for everyone, each with source 0. */
    static const ControlAction& getTrigger();
    static const ControlAction& getReset();
    static const ControlAction& getToggleLogic();
    /** AddInteger 1 and AddInteger -1. */
    static const ControlAction& getStepUp();
    static const ControlAction& getStepDown();

private:
    std::int32_t kind = noAction;
    ControlValue operand;
    std::int32_t source = 0;
};

/** One kind of action. Stateless singletons in a fixed table. */
class ControlAction::Type
{
public:
    virtual ~Type() = default;

    virtual bool hasOperand() const = 0;
    virtual bool usesTakeOver() const { return false; }
    /** Whether the kind's operand has the value type (-1 for the kinds without operand). */
    virtual bool acceptsOperand (std::int32_t valueType) const = 0;
    /** Whether the kind can be applied to a control value of that type. */
    virtual bool appliesTo (std::int32_t valueType) const = 0;
    virtual void apply (const ControlAction& action, ControlValue& value) const = 0;
    virtual void applyWithState (const ControlAction& action, ControlValue& value, const ControlValue& previous,
                                 std::int32_t lastSource) const;

    std::int32_t getNumber() const noexcept { return number; }
    const char* getName() const noexcept { return name; }

protected:
    Type (std::int32_t kindNumber, const char* kindName) noexcept : number (kindNumber), name (kindName) {}

private:
    std::int32_t number;
    const char* name;

    JUCE_DECLARE_NON_COPYABLE (Type)
};

} // namespace control
