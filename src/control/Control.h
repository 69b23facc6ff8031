#pragma once

#include "control/ControlValue.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace control
{

/** The side of a control that receives values from the control system. */
class InputControlBase
{
public:
    virtual ~InputControlBase() = default;

    /** Converts the value to the control's payload and hands it to the owner. */
    virtual void setValue (const ControlValue& value) = 0;
};

/** The side of a control that reports the owner's current value. */
class OutputControlBase
{
public:
    virtual ~OutputControlBase() = default;

    /** Fills the value from the owner; Normal and Polar results are clamped. */
    virtual void getValue (ControlValue& value) const = 0;
};

/** Moves values between the control system and one control of its owner. The owner's control
    table holds it by counted reference; method controls keep a plain pointer to their owner,
    which must outlive the table that holds them (it does: the table is the owner's).

    Message thread only. Not copyable. */
class Control : public core::RefCounted
{
public:
    explicit Control (std::int32_t valueTypeNumber) noexcept : valueType (valueTypeNumber) {}

    std::int32_t getValueType() const noexcept { return valueType; }

    /** The input side, or null for a control that only reports. */
    virtual InputControlBase* getInputSide() noexcept { return nullptr; }
    /** The output side, or null for a control that only receives. */
    virtual const OutputControlBase* getOutputSide() const noexcept { return nullptr; }

private:
    std::int32_t valueType;

    JUCE_DECLARE_NON_COPYABLE (Control)
};

/** A control that only receives values. */
class InputControl : public Control, public InputControlBase
{
public:
    using Control::Control;
    InputControlBase* getInputSide() noexcept final { return this; }
};

/** A control that only reports a value. */
class OutputControl : public Control, public OutputControlBase
{
public:
    using Control::Control;
    const OutputControlBase* getOutputSide() const noexcept final { return this; }
};

/** A control with both sides. */
class ValueControl : public Control, public InputControlBase, public OutputControlBase
{
public:
    using Control::Control;
    InputControlBase* getInputSide() noexcept final { return this; }
    const OutputControlBase* getOutputSide() const noexcept final { return this; }
};

namespace detail
{
// How each value kind reads and writes its payload.
template<class V, class P, std::int32_t typeNumber, auto reader, auto writer> struct Kind
{
    using Value = V;
    using Parameter = P;
    static constexpr std::int32_t type = typeNumber;
    static Value read (const ControlValue& v) { return (v.*reader)(); }
    static void write (ControlValue& v, Parameter x) { (v.*writer) (x); }
};

using LogicKind = Kind<bool, bool, ControlValue::logicType, &ControlValue::getLogic, &ControlValue::setLogic>;
using IntegerKind = Kind<std::int32_t, std::int32_t, ControlValue::integerType, &ControlValue::getInteger,
                         &ControlValue::setInteger>;
using NormalKind = Kind<double, double, ControlValue::normalType, &ControlValue::getDouble, &ControlValue::setNormal>;
using PolarKind = Kind<double, double, ControlValue::polarType, &ControlValue::getDouble, &ControlValue::setPolar>;
using StringKind = Kind<juce::String, const juce::String&, ControlValue::stringType, &ControlValue::getText,
                        &ControlValue::setString>;

template<class Kind> class TypedInputControl : public InputControl
{
public:
    TypedInputControl() noexcept : InputControl (Kind::type) {}
    void setValue (const ControlValue& value) final { set (Kind::read (value)); }

    /** The typed setter. */
    virtual void set (typename Kind::Parameter value) = 0;
};

template<class Kind> class TypedOutputControl : public OutputControl
{
public:
    TypedOutputControl() noexcept : OutputControl (Kind::type) {}
    void getValue (ControlValue& value) const final { Kind::write (value, get()); }

    /** The typed getter. */
    virtual typename Kind::Value get() const = 0;
};

template<class Kind> class TypedValueControl : public ValueControl
{
public:
    TypedValueControl() noexcept : ValueControl (Kind::type) {}
    void setValue (const ControlValue& value) final { set (Kind::read (value)); }
    void getValue (ControlValue& value) const final { Kind::write (value, get()); }

    virtual void set (typename Kind::Parameter value) = 0;
    virtual typename Kind::Value get() const = 0;
};

/** The owner and its member functions, shared by the method variants of one kind. */
template<class Owner, class Kind> class MethodBase
{
public:
    using Setter = void (Owner::*) (typename Kind::Parameter);
    using Getter = typename Kind::Value (Owner::*)() const;

protected:
    MethodBase (Owner& controlOwner, Setter setterMethod, Getter getterMethod) noexcept
        : owner (&controlOwner), setter (setterMethod), getter (getterMethod)
    {
    }

    void callSetter (typename Kind::Parameter value) const { (owner->*setter) (value); }
    typename Kind::Value callGetter() const { return (owner->*getter)(); }

private:
    Owner* owner;
    Setter setter;
    Getter getter;
};

template<class Owner, class Kind>
class MethodInputControl final : public TypedInputControl<Kind>, private MethodBase<Owner, Kind>
{
public:
    using Base = MethodBase<Owner, Kind>;
    MethodInputControl (Owner& owner, typename Base::Setter setter) noexcept : Base (owner, setter, nullptr) {}
    void set (typename Kind::Parameter value) override { this->callSetter (value); }
};

template<class Owner, class Kind>
class MethodOutputControl final : public TypedOutputControl<Kind>, private MethodBase<Owner, Kind>
{
public:
    using Base = MethodBase<Owner, Kind>;
    MethodOutputControl (Owner& owner, typename Base::Getter getter) noexcept : Base (owner, nullptr, getter) {}
    typename Kind::Value get() const override { return this->callGetter(); }
};

template<class Owner, class Kind>
class MethodValueControl final : public TypedValueControl<Kind>, private MethodBase<Owner, Kind>
{
public:
    using Base = MethodBase<Owner, Kind>;
    MethodValueControl (Owner& owner, typename Base::Setter setter, typename Base::Getter getter) noexcept
        : Base (owner, setter, getter)
    {
    }
    void set (typename Kind::Parameter value) override { this->callSetter (value); }
    typename Kind::Value get() const override { return this->callGetter(); }
};
} // namespace detail

/** A control that runs its owner's action when it receives any value. */
class TriggerInputControl : public InputControl
{
public:
    TriggerInputControl() noexcept : InputControl (ControlValue::triggerType) {}
    void setValue (const ControlValue&) final { trigger(); }

    virtual void trigger() = 0;
};

using LogicInputControl = detail::TypedInputControl<detail::LogicKind>;
using LogicOutputControl = detail::TypedOutputControl<detail::LogicKind>;
using LogicValueControl = detail::TypedValueControl<detail::LogicKind>;
using IntegerInputControl = detail::TypedInputControl<detail::IntegerKind>;
using IntegerOutputControl = detail::TypedOutputControl<detail::IntegerKind>;
using IntegerValueControl = detail::TypedValueControl<detail::IntegerKind>;
using NormalInputControl = detail::TypedInputControl<detail::NormalKind>;
using NormalOutputControl = detail::TypedOutputControl<detail::NormalKind>;
/** The one kind of control that soft take-over applies to. */
using NormalValueControl = detail::TypedValueControl<detail::NormalKind>;
using PolarInputControl = detail::TypedInputControl<detail::PolarKind>;
using PolarOutputControl = detail::TypedOutputControl<detail::PolarKind>;
using PolarValueControl = detail::TypedValueControl<detail::PolarKind>;
using StringInputControl = detail::TypedInputControl<detail::StringKind>;

// The method variants: a template over the owner class, given the owner and its setter
// (void (Owner::*) (T)) and/or its getter (T (Owner::*)() const).
template<class Owner> using LogicMethodBase = detail::MethodBase<Owner, detail::LogicKind>;
template<class Owner> using IntegerMethodBase = detail::MethodBase<Owner, detail::IntegerKind>;
template<class Owner> using NormalMethodBase = detail::MethodBase<Owner, detail::NormalKind>;
template<class Owner> using PolarMethodBase = detail::MethodBase<Owner, detail::PolarKind>;
template<class Owner> using StringMethodBase = detail::MethodBase<Owner, detail::StringKind>;

template<class Owner> using LogicMethodInputControl = detail::MethodInputControl<Owner, detail::LogicKind>;
template<class Owner> using LogicMethodOutputControl = detail::MethodOutputControl<Owner, detail::LogicKind>;
template<class Owner> using LogicMethodValueControl = detail::MethodValueControl<Owner, detail::LogicKind>;
template<class Owner> using IntegerMethodInputControl = detail::MethodInputControl<Owner, detail::IntegerKind>;
template<class Owner> using IntegerMethodOutputControl = detail::MethodOutputControl<Owner, detail::IntegerKind>;
template<class Owner> using IntegerMethodValueControl = detail::MethodValueControl<Owner, detail::IntegerKind>;
template<class Owner> using NormalMethodInputControl = detail::MethodInputControl<Owner, detail::NormalKind>;
template<class Owner> using NormalMethodOutputControl = detail::MethodOutputControl<Owner, detail::NormalKind>;
template<class Owner> using NormalMethodValueControl = detail::MethodValueControl<Owner, detail::NormalKind>;
template<class Owner> using PolarMethodInputControl = detail::MethodInputControl<Owner, detail::PolarKind>;
template<class Owner> using PolarMethodOutputControl = detail::MethodOutputControl<Owner, detail::PolarKind>;
template<class Owner> using PolarMethodValueControl = detail::MethodValueControl<Owner, detail::PolarKind>;
template<class Owner> using StringMethodInputControl = detail::MethodInputControl<Owner, detail::StringKind>;
template<class Owner> using StringMethodOutputControl = detail::MethodOutputControl<Owner, detail::StringKind>;
template<class Owner> using StringMethodValueControl = detail::MethodValueControl<Owner, detail::StringKind>;

/** Calls a member function of its owner when triggered. */
template<class Owner> class TriggerMethodInputControl final : public TriggerInputControl
{
public:
    using Method = void (Owner::*)();

    TriggerMethodInputControl (Owner& controlOwner, Method triggerMethod) noexcept
        : owner (&controlOwner), method (triggerMethod)
    {
    }

    void trigger() override { (owner->*method)(); }

private:
    Owner* owner;
    Method method;
};

/** Has a command target invoke one of its application commands, at once (not through the
    message queue), when triggered. */
class ApplicationTriggerInputControl final : public TriggerInputControl
{
public:
    ApplicationTriggerInputControl (juce::ApplicationCommandTarget& commandTarget, juce::CommandID command) noexcept
        : target (&commandTarget), commandId (command)
    {
    }

    void trigger() override;

    juce::CommandID getCommandId() const noexcept { return commandId; }

private:
    juce::ApplicationCommandTarget* target;
    juce::CommandID commandId;
    bool invoking = false;
};

} // namespace control
