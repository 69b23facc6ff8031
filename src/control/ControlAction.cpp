#include "control/ControlAction.h"

#include "control/ControlScanner.h"
#include "lube/TokenStream.h"

#include <cmath>
#include <cstdlib>

namespace control
{

namespace
{
using V = ControlValue;

// Positions are compared in steps of 1/128, the resolution of a 7-bit MIDI fader; halves go to
// the even step so that a fader resting exactly between two steps always lands on the same one.
double takeOverStep (double position) noexcept
{
    const auto scaled = position * 128.0;
    const auto below = std::floor (scaled);
    const auto fraction = scaled - below;

    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    return std::fmod (below, 2.0) == 0.0 ? below : below + 1.0;
}

bool takesOver (double next, double current, double previous, bool sameSource) noexcept
{
    const auto n = takeOverStep (next);
    const auto c = takeOverStep (current);
    const auto p = takeOverStep (previous);

    if (std::abs (n - c) <= 1.0)
        return true;
    if (!sameSource)
        return false;

    // The same hand goes on moving: it takes over once it started next to the value or has
    // just passed over it.
    return std::abs (p - c) <= 1.0 || (p < c && c < n) || (n < c && c < p);
}

// The value types with a minimum and a maximum.
bool isRanged (std::int32_t valueType) noexcept
{
    switch (valueType)
    {
    case V::logicType:
    case V::integerType:
    case V::normalType:
    case V::polarType:
    case V::realType:
    case V::modifierType:
        return true;
    default:
        return false;
    }
}
} // namespace

//==================================================================================================
void ControlAction::Type::applyWithState (const ControlAction& action, ControlValue& value, const ControlValue&,
                                          std::int32_t) const
{
    apply (action, value);
}

class ControlAction::NullaryType : public ControlAction::Type
{
public:
    bool hasOperand() const override { return false; }
    bool acceptsOperand (std::int32_t valueType) const override { return valueType == V::emptyType; }

protected:
    using Type::Type;
};

// The kinds with an operand, one intermediate class per operand type.
#define ZINDO_UNARY_ACTION_TYPE(className, operandType)                                                                \
    class ControlAction::className : public ControlAction::Type                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        bool hasOperand() const override { return true; }                                                              \
        bool acceptsOperand (std::int32_t valueType) const override { return valueType == operandType; }               \
        bool appliesTo (std::int32_t valueType) const override { return valueType == operandType; }                    \
                                                                                                                       \
    protected:                                                                                                         \
        using Type::Type;                                                                                              \
    };

ZINDO_UNARY_ACTION_TYPE (UnaryLogicType, V::logicType)
ZINDO_UNARY_ACTION_TYPE (UnaryIntegerType, V::integerType)
ZINDO_UNARY_ACTION_TYPE (UnaryNormalType, V::normalType)
ZINDO_UNARY_ACTION_TYPE (UnaryPolarType, V::polarType)
ZINDO_UNARY_ACTION_TYPE (UnaryRealType, V::realType)
ZINDO_UNARY_ACTION_TYPE (UnaryScratchType, V::scratchType)
ZINDO_UNARY_ACTION_TYPE (UnaryStringType, V::stringType)
ZINDO_UNARY_ACTION_TYPE (UnaryModifierType, V::modifierType)
#undef ZINDO_UNARY_ACTION_TYPE

//==================================================================================================
class ControlAction::TriggerType final : public ControlAction::NullaryType
{
public:
    TriggerType() noexcept : NullaryType (trigger, "Trigger") {}
    bool appliesTo (std::int32_t valueType) const override { return valueType == V::triggerType; }
    void apply (const ControlAction&, ControlValue& value) const override { value = V::makeTrigger(); }
};

class ControlAction::ResetType final : public ControlAction::NullaryType
{
public:
    ResetType() noexcept : NullaryType (reset, "Reset") {}

    bool appliesTo (std::int32_t valueType) const override
    {
        return valueType > V::triggerType && valueType < V::numTypes;
    }

    void apply (const ControlAction&, ControlValue& value) const override { value.reset(); }
};

class ControlAction::MinType final : public ControlAction::NullaryType
{
public:
    MinType() noexcept : NullaryType (min, "Min") {}
    bool appliesTo (std::int32_t valueType) const override { return isRanged (valueType); }
    void apply (const ControlAction&, ControlValue& value) const override { value.setMinimum(); }
};

class ControlAction::MaxType final : public ControlAction::NullaryType
{
public:
    MaxType() noexcept : NullaryType (max, "Max") {}
    bool appliesTo (std::int32_t valueType) const override { return isRanged (valueType); }
    void apply (const ControlAction&, ControlValue& value) const override { value.setMaximum(); }
};

class ControlAction::SetLogicType final : public ControlAction::UnaryLogicType
{
public:
    SetLogicType() noexcept : UnaryLogicType (setLogic, "SetLogic") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setLogic (action.operand.getLogic());
    }
};

class ControlAction::ToggleLogicType final : public ControlAction::NullaryType
{
public:
    ToggleLogicType() noexcept : NullaryType (toggleLogic, "ToggleLogic") {}
    bool appliesTo (std::int32_t valueType) const override { return valueType == V::logicType; }
    void apply (const ControlAction&, ControlValue& value) const override { value.setLogic (!value.getLogic()); }
};

class ControlAction::SetIntegerType final : public ControlAction::UnaryIntegerType
{
public:
    SetIntegerType() noexcept : UnaryIntegerType (setInteger, "SetInteger") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setInteger (action.operand.getInteger());
    }
};

class ControlAction::AddIntegerType final : public ControlAction::UnaryIntegerType
{
public:
    AddIntegerType() noexcept : UnaryIntegerType (addInteger, "AddInteger") {}

    // Wraps around at the ends of the 32-bit range, as the owners that count steps expect.
    void apply (const ControlAction& action, ControlValue& value) const override
    {
        const auto sum =
            static_cast<std::uint32_t> (value.getInteger()) + static_cast<std::uint32_t> (action.operand.getInteger());
        value.setInteger (static_cast<std::int32_t> (sum));
    }
};

class ControlAction::SetNormalType : public ControlAction::UnaryNormalType
{
public:
    SetNormalType() noexcept : UnaryNormalType (setNormal, "SetNormal") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setNormal (action.operand.getDouble());
    }

protected:
    using UnaryNormalType::UnaryNormalType;
};

class ControlAction::AddNormalType final : public ControlAction::UnaryNormalType
{
public:
    AddNormalType() noexcept : UnaryNormalType (addNormal, "AddNormal") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setNormal (value.getDouble() + action.operand.getDouble());
    }
};

class ControlAction::SubNormalType final : public ControlAction::UnaryNormalType
{
public:
    SubNormalType() noexcept : UnaryNormalType (subNormal, "SubNormal") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setNormal (value.getDouble() - action.operand.getDouble());
    }
};

class ControlAction::SetNormalTakeOverType final : public ControlAction::SetNormalType
{
public:
    SetNormalTakeOverType() noexcept : SetNormalType (setNormalTakeOver, "SetNormalTakeOver") {}

    bool usesTakeOver() const override { return true; }

    void applyWithState (const ControlAction& action, ControlValue& value, const ControlValue& previous,
                         std::int32_t lastSource) const override
    {
        if (takesOver (action.operand.getDouble(), value.getDouble(), previous.getDouble(),
                       action.source == lastSource))
            apply (action, value);
    }
};

class ControlAction::SetPolarType final : public ControlAction::UnaryPolarType
{
public:
    SetPolarType() noexcept : UnaryPolarType (setPolar, "SetPolar") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setPolar (action.operand.getDouble());
    }
};

class ControlAction::AddPolarType final : public ControlAction::UnaryPolarType
{
public:
    AddPolarType() noexcept : UnaryPolarType (addPolar, "AddPolar") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setPolar (value.getDouble() + action.operand.getDouble());
    }
};

class ControlAction::SetRealType final : public ControlAction::UnaryRealType
{
public:
    SetRealType() noexcept : UnaryRealType (setReal, "SetReal") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setReal (action.operand.getDouble());
    }
};

class ControlAction::AddRealType final : public ControlAction::UnaryRealType
{
public:
    AddRealType() noexcept : UnaryRealType (addReal, "AddReal") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setReal (value.getDouble() + action.operand.getDouble());
    }
};

class ControlAction::SetScratchType final : public ControlAction::UnaryScratchType
{
public:
    SetScratchType() noexcept : UnaryScratchType (setScratch, "SetScratch") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setScratch (action.operand.getScratch());
    }
};

class ControlAction::SetStringType final : public ControlAction::UnaryStringType
{
public:
    SetStringType() noexcept : UnaryStringType (setString, "SetString") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        if (action.operand.hasText())
            value.setString (action.operand.getText());
        else
            value = V::makeOfType (V::stringType);
    }
};

class ControlAction::SetModifierType final : public ControlAction::UnaryModifierType
{
public:
    SetModifierType() noexcept : UnaryModifierType (setModifier, "SetModifier") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setModifier (action.operand.getInteger());
    }
};

class ControlAction::ToggleModifierType final : public ControlAction::UnaryModifierType
{
public:
    ToggleModifierType() noexcept : UnaryModifierType (toggleModifier, "ToggleModifier") {}

    void apply (const ControlAction& action, ControlValue& value) const override
    {
        value.setModifier (value.getInteger() != 0 ? 0 : action.operand.getInteger());
    }
};

//==================================================================================================
const ControlAction::Type* ControlAction::getTypeObject (std::int32_t kind) noexcept
{
    static const TriggerType triggerKind;
    static const ResetType resetKind;
    static const MinType minKind;
    static const MaxType maxKind;
    static const SetLogicType setLogicKind;
    static const ToggleLogicType toggleLogicKind;
    static const SetIntegerType setIntegerKind;
    static const AddIntegerType addIntegerKind;
    static const SetNormalType setNormalKind;
    static const AddNormalType addNormalKind;
    static const SubNormalType subNormalKind;
    static const SetNormalTakeOverType setNormalTakeOverKind;
    static const SetPolarType setPolarKind;
    static const AddPolarType addPolarKind;
    static const SetRealType setRealKind;
    static const AddRealType addRealKind;
    static const SetScratchType setScratchKind;
    static const SetStringType setStringKind;
    static const SetModifierType setModifierKind;
    static const ToggleModifierType toggleModifierKind;

    static const Type* const table[numKinds] = {
        &triggerKind,     &resetKind,          &minKind,       &maxKind,       &setLogicKind,   &toggleLogicKind,
        &setIntegerKind,  &addIntegerKind,     &setNormalKind, &addNormalKind, &subNormalKind,  &setNormalTakeOverKind,
        &setPolarKind,    &addPolarKind,       &setRealKind,   &addRealKind,   &setScratchKind, &setStringKind,
        &setModifierKind, &toggleModifierKind,
    };

    return kind >= 0 && kind < numKinds ? table[kind] : nullptr;
}

juce::String ControlAction::kindName (std::int32_t kind)
{
    const auto* type = getTypeObject (kind);
    return type != nullptr ? juce::String (type->getName()) : juce::String();
}

int ControlAction::kindsWithOperand (std::int32_t valueType, std::vector<std::int32_t>& kinds)
{
    kinds.clear();
    for (std::int32_t k = 0; k < numKinds; ++k)
        if (getTypeObject (k)->acceptsOperand (valueType))
            kinds.push_back (k);
    return static_cast<int> (kinds.size());
}

ControlAction::ControlAction (std::int32_t actionKind, std::int32_t actionSource)
    : kind (getTypeObject (actionKind) != nullptr ? actionKind : noAction), source (actionSource)
{
}

ControlAction::ControlAction (std::int32_t actionKind, const ControlValue& actionOperand, std::int32_t actionSource)
    : kind (getTypeObject (actionKind) != nullptr ? actionKind : noAction), operand (actionOperand),
      source (actionSource)
{
}

bool ControlAction::apply (ControlValue& value) const
{
    const auto* type = getTypeObject (kind);
    if (type == nullptr)
        return false;

    const auto before = value;
    type->apply (*this, value);
    return before.notEquals (value);
}

bool ControlAction::applyWithState (ControlValue& value, ControlValue& previous, std::int32_t lastSource) const
{
    const auto* type = getTypeObject (kind);
    if (type == nullptr)
        return false;

    const auto before = value;

    if (previous.isEmpty())
    {
        type->apply (*this, value);
        previous = operand;
    }
    else
    {
        type->applyWithState (*this, value, previous, lastSource);
    }

    return before.notEquals (value);
}

bool ControlAction::equals (const ControlAction& other) const
{
    return kind == other.kind && (kind == noAction || operand.equals (other.operand));
}

bool ControlAction::less (const ControlAction& other) const
{
    if (kind == noAction)
        return other.kind != noAction;
    if (other.kind == noAction)
        return false;
    if (kind != other.kind)
        return kind < other.kind;
    return operand.less (other.operand);
}

juce::String ControlAction::toString() const
{
    if (kind == noAction)
        return "null";

    auto text = kindName (kind);
    if (operand.isNotEmpty())
        text << "(" << operand.toString() << ")";
    return text;
}

bool ControlAction::parse (lube::TokenStream& tokens)
{
    juce::String name;

    if (tokens.next (name) != ControlScanner::identifier)
        return false;

    if (name == "null")
    {
        *this = ControlAction();
        return true;
    }

    std::int32_t found = noAction;

    for (std::int32_t k = 0; k < numKinds; ++k)
        if (name == kindName (k))
            found = k;

    const auto* type = getTypeObject (found);

    if (type == nullptr)
        return false;

    ControlValue readOperand;

    if (tokens.acceptToken (ControlScanner::openParenthesis))
    {
        // The operand is read as the one value type the kind takes: "2" is a modifier number
        // for ToggleModifier and an integer for AddInteger.
        std::int32_t operandType = ControlValue::emptyType;

        for (std::int32_t t = 0; t < ControlValue::numTypes && operandType == ControlValue::emptyType; ++t)
            if (type->hasOperand() && type->acceptsOperand (t))
                operandType = t;

        const auto* valueType = ControlValue::getTypeObject (operandType);
        readOperand = ControlValue::makeOfType (operandType);

        if (valueType == nullptr || ! valueType->parse (readOperand, tokens)
            || ! tokens.acceptToken (ControlScanner::closeParenthesis))
            return false;
    }

    *this = ControlAction (found, readOperand);
    return true;
}

const ControlAction& ControlAction::getTrigger()
{
    static const ControlAction action (trigger);
    return action;
}

const ControlAction& ControlAction::getReset()
{
    static const ControlAction action (reset);
    return action;
}

const ControlAction& ControlAction::getToggleLogic()
{
    static const ControlAction action (toggleLogic);
    return action;
}

const ControlAction& ControlAction::getStepUp()
{
    static const ControlAction action (addInteger, ControlValue::makeInteger (1));
    return action;
}

const ControlAction& ControlAction::getStepDown()
{
    static const ControlAction action (addInteger, ControlValue::makeInteger (-1));
    return action;
}

} // namespace control
