#include "settings/PropertyValue.h"

#include "core/OutsideText.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace settings
{

namespace
{
// The text of an entry (or of its fallback set), nothing when neither has it. Numbers are read
// from it with core's readers, which do not overflow on the long digit runs of a damaged
// settings file as JUCE's own do.
std::optional<juce::String> entryText (const juce::PropertySet& set, const juce::String& name)
{
    static const juce::String missing (juce::CharPointer_UTF8 ("\xef\xbf\xbf"));
    auto text = set.getValue (name, missing);
    return text == missing ? std::nullopt : std::optional<juce::String> (std::move (text));
}

using ChangeNotification = core::NullaryNotification<PropertyValue, PropertyValueListener,
                                                     &PropertyValueListener::propertyValueChanged>;
using EnablementNotification = core::NullaryNotification<PropertyValue, PropertyValueListener,
                                                         &PropertyValueListener::propertyEnablementChanged>;
}

PropertyValue::PropertyValue() noexcept = default;

PropertyValue::PropertyValue (bool value) noexcept : kind (boolKind)
{
    scalar.boolValue = value;
}

PropertyValue::PropertyValue (int value) noexcept : kind (intKind)
{
    scalar.intValue = value;
}

PropertyValue::PropertyValue (double value) noexcept : kind (doubleKind)
{
    scalar.doubleValue = value;
}

PropertyValue::PropertyValue (const juce::String& value) : kind (stringKind), text (value)
{
}

PropertyValue::PropertyValue (const char* value) : PropertyValue (juce::String (juce::CharPointer_UTF8 (value)))
{
}

PropertyValue::PropertyValue (const CustomPropertyValue& value)
    : kind (customKind), custom (value.clone())
{
}

PropertyValue::PropertyValue (const PropertyValue& other)
    : core::Notifier<PropertyValue, PropertyValueListener>(), enabled (other.enabled)
{
    copyContentFrom (other);
}

PropertyValue::~PropertyValue() = default;

bool PropertyValue::getBool() const noexcept
{
    jassert (kind == boolKind);
    return kind == boolKind && scalar.boolValue;
}

int PropertyValue::getInt() const noexcept
{
    jassert (kind == intKind);
    return kind == intKind ? scalar.intValue : 0;
}

double PropertyValue::getDouble() const noexcept
{
    jassert (kind == doubleKind);
    return kind == doubleKind ? scalar.doubleValue : 0.0;
}

juce::String PropertyValue::getString() const
{
    jassert (kind == stringKind);
    return text;
}

void PropertyValue::setBool (bool value)
{
    clear();
    kind = boolKind;
    scalar.boolValue = value;
    notifyChanged();
}

void PropertyValue::setInt (int value)
{
    clear();
    kind = intKind;
    scalar.intValue = value;
    notifyChanged();
}

void PropertyValue::setDouble (double value)
{
    clear();
    kind = doubleKind;
    scalar.doubleValue = value;
    notifyChanged();
}

void PropertyValue::setString (const juce::String& value)
{
    // Copied before clearing: the argument may be this value's own text.
    juce::String copy (value);
    clear();
    kind = stringKind;
    text = std::move (copy);
    notifyChanged();
}

void PropertyValue::setCustom (const CustomPropertyValue& value)
{
    // Cloned before clearing: the argument may be the object this value holds.
    std::unique_ptr<CustomPropertyValue> copy (value.clone());
    clear();
    kind = customKind;
    custom = std::move (copy);
    notifyChanged();
}

void PropertyValue::assign (const PropertyValue& other)
{
    if (&other != this)
    {
        clear();
        copyContentFrom (other);
    }

    notifyChanged();
}

void PropertyValue::swap (PropertyValue& other)
{
    if (&other == this)
        return;

    std::swap (kind, other.kind);
    std::swap (scalar, other.scalar);
    std::swap (text, other.text);
    std::swap (custom, other.custom);

    notifyChanged();
    other.notifyChanged();
}

bool PropertyValue::differs (const PropertyValue& other) const
{
    if (kind != other.kind)
        return true;

    switch (kind)
    {
        case boolKind:   return scalar.boolValue != other.scalar.boolValue;
        case intKind:    return scalar.intValue != other.scalar.intValue;
        case doubleKind: return ! (scalar.doubleValue == other.scalar.doubleValue);
        case stringKind: return text != other.text;
        case customKind: return custom->toString() != other.custom->toString();
        default:         return false;
    }
}

juce::String PropertyValue::toString() const
{
    switch (kind)
    {
        case boolKind:   return scalar.boolValue ? "1" : "0";
        case intKind:    return juce::String (scalar.intValue);
        case doubleKind: return juce::String (scalar.doubleValue);
        case stringKind: return text;
        case customKind: return custom->toString();
        default:         return {};
    }
}

void PropertyValue::setFromString (const juce::String& newText)
{
    switch (kind)
    {
        case boolKind:
        {
            const bool value = core::intFromText (newText) != 0;

            if (value != scalar.boolValue)
            {
                scalar.boolValue = value;
                notifyChanged();
            }
            break;
        }

        case intKind:
        {
            const int value = core::intFromText (newText);

            if (value != scalar.intValue)
            {
                scalar.intValue = value;
                notifyChanged();
            }
            break;
        }

        case doubleKind:
        {
            // An absolute tolerance: a value written and read back through a text whose last
            // digit was rounded must not count as a change.
            // A text that reads as no number ("nan") changes nothing: it could not be written
            // back into the settings file as a number.
            const double value = core::doubleFromText (newText);

            if (! std::isnan (value) && std::abs (value - scalar.doubleValue) > std::numeric_limits<double>::epsilon())
            {
                scalar.doubleValue = value;
                notifyChanged();
            }
            break;
        }

        case stringKind:
            if (newText != text)
            {
                text = newText;
                notifyChanged();
            }
            break;

        case customKind:
            custom->fromString (newText);
            notifyChanged();
            break;

        default:
            break;
    }
}

void PropertyValue::storeTo (const juce::String& name, juce::PropertySet& set) const
{
    switch (kind)
    {
        case boolKind:   set.setValue (name, juce::var (scalar.boolValue)); break;
        case intKind:    set.setValue (name, juce::var (scalar.intValue)); break;
        case doubleKind: set.setValue (name, juce::var (scalar.doubleValue)); break;
        case stringKind: set.setValue (name, juce::var (text)); break;
        case customKind: set.setValue (name, juce::var (custom->toString())); break;
        default:         break;
    }
}

void PropertyValue::loadFrom (const juce::String& name, const juce::PropertySet& set, const PropertyValue& defaultValue)
{
    // The fallback is the default's content when it holds one of this kind, else the kind's zero.
    const bool useDefault = defaultValue.kind == kind;

    switch (kind)
    {
        case boolKind:
            scalar.boolValue = entryText (set, name).has_value() ? core::intFromText (*entryText (set, name)) != 0
                                                                  : useDefault && defaultValue.scalar.boolValue;
            break;

        case intKind:
            scalar.intValue = entryText (set, name).has_value() ? core::intFromText (*entryText (set, name))
                                                                 : (useDefault ? defaultValue.scalar.intValue : 0);
            break;

        case doubleKind:
        {
            // An entry that reads as no number ("nan") gives the default, like a missing one; a
            // magnitude beyond the range is the nearest infinity.
            const auto stored = entryText (set, name);
            const double value = stored.has_value() ? core::doubleFromText (*stored) : 0.0;
            scalar.doubleValue = stored.has_value() && ! std::isnan (value) ? value
                                                                             : (useDefault ? defaultValue.scalar.doubleValue : 0.0);
            break;
        }

        case stringKind:
            text = set.getValue (name, useDefault ? defaultValue.text : juce::String());
            break;

        case customKind:
        {
            const auto stored = set.getValue (name, {});

            if (stored.isNotEmpty())
                custom->fromString (stored);
            else if (useDefault)
                custom.reset (defaultValue.custom->clone());
            else
                custom.reset (custom->getDefault().clone());
            break;
        }

        default:
            break;
    }

    notifyChanged();
}

std::unique_ptr<juce::XmlElement> PropertyValue::createXml (const juce::String& name) const
{
    juce::PropertySet scratch;
    storeTo (name, scratch);
    return scratch.getXmlValue (name);
}

void PropertyValue::sendTo (PropertyValueListener& listener)
{
    listener.propertyValueChanged (this);
}

void PropertyValue::clear() noexcept
{
    kind = noKind;
    scalar = {};
    text = {};
    custom.reset();
}

void PropertyValue::copyContentFrom (const PropertyValue& other)
{
    kind = other.kind;
    scalar = other.scalar;
    text = other.text;
    custom.reset (other.custom != nullptr ? other.custom->clone() : nullptr);
}

void PropertyValue::setEnabled (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;
    notify (this, EnablementNotification());
}

void PropertyValue::notifyChanged()
{
    notify (this, ChangeNotification());
}

} // namespace settings
