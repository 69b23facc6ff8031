#include "lube/Value.h"

#include "lube/types/BoolTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/UndefinedType.h"

#include <climits>

namespace lube
{

namespace
{
using TypeChanged = core::NullaryNotification<Value, ValueListener, &ValueListener::valueTypeChanged>;
using ValueChanged = core::NullaryNotification<Value, ValueListener, &ValueListener::valueChanged>;

// Differences of addresses keep their sign when they are narrowed to the int result.
int narrowKeepingSign (std::intptr_t difference) noexcept
{
    if (difference > INT_MAX)
        return INT_MAX;

    if (difference < INT_MIN)
        return INT_MIN;

    return static_cast<int> (difference);
}
} // namespace

Value::Value() noexcept : type (&UndefinedType::getInstance())
{
}

Value::Value (bool b) : Value (std::in_place_type<BoolType>, b) {}
Value::Value (const juce::String& text) : Value (std::in_place_type<StringType>, text) {}
Value::Value (const char* text) : Value (std::in_place_type<StringType>, juce::String (text)) {}
Value::Value (double number) : Value (std::in_place_type<DoubleType>, number) {}
Value::Value (std::int16_t number) : Value (std::in_place_type<Int16Type>, number) {}
Value::Value (std::int32_t number) : Value (std::in_place_type<Int32Type>, number) {}
Value::Value (std::int64_t number) : Value (std::in_place_type<Int64Type>, number) {}

Value::Value (const Value& other) : core::RefCounted(), ObjectListener(), type (other.type)
{
    type->copy (other.data, data);
}

Value& Value::operator= (const Value& other)
{
    Value copy (other);
    swap (copy);
    return *this;
}

Value::~Value()
{
    unregisterFromObject();
    type->destroy (data);
}

//==============================================================================
bool Value::isUndefined() const noexcept
{
    return type == &UndefinedType::getInstance();
}

bool Value::isString() const noexcept
{
    return isType<StringType>();
}

bool Value::isDouble() const noexcept
{
    return isType<DoubleType>();
}

bool Value::getBool() const noexcept
{
    return BoolType::getInstance().read (*type, data);
}

std::int32_t Value::getInt32() const noexcept
{
    return Int32Type::getInstance().read (*type, data);
}

double Value::getDouble() const noexcept
{
    return DoubleType::getInstance().read (*type, data);
}

const juce::String& Value::getString() const noexcept
{
    return StringType::getInstance().read (*type, data);
}

//==============================================================================
void Value::setInt32 (std::int32_t number)
{
    set<Int32Type> (number);
}

void Value::setDouble (double number)
{
    set<DoubleType> (number);
}

void Value::setString (const juce::String& text)
{
    set<StringType> (text);
}

void Value::replaceContent (const Type& newType, ValueData& newData)
{
    unregisterFromObject();
    type->destroy (data);
    type = &newType;
    data = newData;
    registerWithObject();
}

void Value::swap (Value& other)
{
    if (type == other.type)
    {
        unregisterFromObject();
        other.unregisterFromObject();
        data.swap (other.data);
        registerWithObject();
        other.registerWithObject();

        notifyValueChanged();
        other.notifyValueChanged();
        return;
    }

    unregisterFromObject();
    other.unregisterFromObject();
    std::swap (type, other.type);
    data.swap (other.data);
    registerWithObject();
    other.registerWithObject();

    notifyTypeChanged();
    other.notifyTypeChanged();
    notifyValueChanged();
    other.notifyValueChanged();
}

//==============================================================================
int Value::compare (const Value& other) const
{
    if (type != other.type)
        return narrowKeepingSign ((reinterpret_cast<std::intptr_t> (type) - reinterpret_cast<std::intptr_t> (other.type)) >> 2);

    if (type->canCompare (data, other.data))
        return type->compare (data, other.data);

    return narrowKeepingSign ((data.getIdentityKey() - other.data.getIdentityKey()) >> 4);
}

juce::String Value::toString() const
{
    return type->toString (data);
}

juce::String Value::toDisplayString() const
{
    return type->serialize (data);
}

bool Value::deserialize (TokenStream& tokens)
{
    // A type may replace the held object while reading, so the value listens again afterwards.
    unregisterFromObject();
    const bool accepted = type->deserialize (data, tokens);
    registerWithObject();

    if (accepted)
        notifyValueChanged();

    return accepted;
}

//==============================================================================
ValueEditor* Value::createEditor() const
{
    return type->createEditor (data);
}

bool Value::isEditorFor (ValueEditor* editor) const
{
    return type->isEditorFor (data, editor);
}

Index Value::getItemCount() const
{
    return type->getItemCount (data);
}

Index Value::getItemIndex() const
{
    return type->getItemIndex (data);
}

void Value::setItemIndex (Index index)
{
    type->setItemIndex (data, index);
    notifyValueChanged();
}

bool Value::getLogic() const
{
    return type->getLogic (data);
}

void Value::setLogic (bool state)
{
    type->setLogic (data, state);
    notifyValueChanged();
}

void Value::getNumericInfo (NumericInfo& info) const
{
    type->getNumericInfo (data, info);
}

double Value::toDouble() const
{
    return type->toDouble (data);
}

bool Value::fromDouble (double number)
{
    if (! type->fromDouble (data, number))
        return false;

    notifyValueChanged();
    return true;
}

NumberFormatter* Value::createFormatter() const
{
    return type->createFormatter (data);
}

//==============================================================================
void Value::addListener (ValueListener* listener)
{
    if (notifier == nullptr)
        notifier = std::make_unique<core::Notifier<Value, ValueListener>>();

    notifier->addListener (listener);
}

void Value::removeListener (ValueListener* listener)
{
    if (notifier != nullptr)
        notifier->removeListener (listener);
}

void Value::notifyTypeChanged()
{
    if (notifier != nullptr)
        notifier->notify (this, TypeChanged());
}

void Value::notifyValueChanged()
{
    if (notifier != nullptr)
        notifier->notify (this, ValueChanged());
}

void Value::objectChanged (Object*)
{
    notifyTypeChanged();
    notifyValueChanged();
}

void Value::registerWithObject()
{
    if (type->hasObjectNotifications())
        type->addObjectListener (data, this);
}

void Value::unregisterFromObject()
{
    if (type->hasObjectNotifications())
        type->removeObjectListener (data, this);
}

} // namespace lube
