#include "mapping/ChipPin.h"

#include "core/OutsideText.h"
#include "mapping/Chip.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace mapping
{

namespace
{
int propagationDepth = 0;
int cutPropagations = 0;

using PinChanged = core::NullaryNotification<ChipPin, ChipPinListener, &ChipPinListener::chipPinChanged>;
} // namespace

int ChipPin::getCutPropagationCount() noexcept
{
    return cutPropagations;
}

void ChipPin::propagate()
{
    if (! enabled)
        return;

    if (propagationDepth >= maximumDepth)
    {
        ++cutPropagations;
        jassertfalse; // a circuit feeds itself
        return;
    }

    struct DepthScope
    {
        DepthScope() noexcept { ++propagationDepth; }
        ~DepthScope() { --propagationDepth; }
    } scope;

    if (listeners != nullptr && listeners->getNumListeners() > 0)
        listeners->notify (this, PinChanged());

    if (role == inputRole)
    {
        if (owner != nullptr)
            owner->process (*this);

        return;
    }

    if (role == outputRole)
    {
        // By index: a downstream chip may connect further inputs while this walk runs.
        for (std::size_t i = 0; i < connections.size(); ++i)
            connections[i]->assignFrom (*this);
    }
}

void ChipPin::addListener (ChipPinListener* listener)
{
    if (listeners == nullptr)
        listeners = std::make_unique<core::Notifier<ChipPin, ChipPinListener>>();

    listeners->addListener (listener);
}

void ChipPin::removeListener (ChipPinListener* listener)
{
    if (listeners != nullptr)
        listeners->removeListener (listener);
}

bool ChipPin::connect (ChipPin* input)
{
    if (input == nullptr || ! isCompatibleWith (*input))
        return false;

    if (std::find (connections.begin(), connections.end(), input) != connections.end())
        return false;

    connections.push_back (input);
    return true;
}

bool ChipPin::disconnect (ChipPin* input)
{
    const auto it = std::find (connections.begin(), connections.end(), input);

    if (it == connections.end())
        return false;

    connections.erase (it);
    return true;
}

juce::String ChipPin::getTextOrEmpty() const
{
    juce::String text;
    return getText (text) ? text : juce::String();
}

namespace pintext
{

int readInteger (const juce::String& text) noexcept
{
    return core::intFromText (text);
}

double readNumber (const juce::String& text) noexcept
{
    return core::doubleFromText (text);
}

juce::String writeNumber (double value)
{
    // The "%.9g" form, always with a point: printf would follow the process's numeric locale.
    char buffer[40];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 9);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

} // namespace pintext

namespace
{
// Numbers from documents must stay finite: an infinity or a NaN would pass every range check
// and then overflow the integer conversions downstream.
bool readFinite (const juce::String& text, double& value) noexcept
{
    value = pintext::readNumber (text);
    return std::isfinite (value);
}

juce::String afterFirstBlank (const juce::String& text)
{
    const auto blank = text.indexOfChar (' ');
    return blank < 0 ? juce::String() : text.substring (blank + 1);
}
} // namespace

//==============================================================================
bool TriggerPin::isCompatibleWith (const ChipPin& other) const
{
    return dynamic_cast<const TriggerPin*> (&other) != nullptr;
}

bool TriggerPin::assignFrom (const ChipPin& source)
{
    if (dynamic_cast<const TriggerPin*> (&source) == nullptr)
        return false;

    propagate();
    return true;
}

bool TriggerPin::setFromText (const juce::String&, bool propagateValue)
{
    if (propagateValue)
        propagate();

    return true;
}

bool TriggerPin::getText (juce::String& text) const
{
    text = {};
    return true;
}

//==============================================================================
void LogicPin::setValue (bool newValue)
{
    value = newValue;
    propagate();
}

bool LogicPin::isCompatibleWith (const ChipPin& other) const
{
    return dynamic_cast<const LogicPin*> (&other) != nullptr;
}

bool LogicPin::assignFrom (const ChipPin& source)
{
    const auto* other = dynamic_cast<const LogicPin*> (&source);

    if (other == nullptr)
        return false;

    setValue (other->value);
    return true;
}

bool LogicPin::setFromText (const juce::String& text, bool propagateValue)
{
    if (text != "on" && text != "off")
        return false;

    value = text == "on";

    if (propagateValue)
        propagate();

    return true;
}

bool LogicPin::getText (juce::String& text) const
{
    text = value ? "on" : "off";
    return true;
}

//==============================================================================
void StringPin::setValue (const juce::String& newValue)
{
    value = newValue;
    propagate();
}

bool StringPin::isCompatibleWith (const ChipPin& other) const
{
    return dynamic_cast<const StringPin*> (&other) != nullptr;
}

bool StringPin::assignFrom (const ChipPin& source)
{
    const auto* other = dynamic_cast<const StringPin*> (&source);

    if (other == nullptr)
        return false;

    setValue (other->value);
    return true;
}

bool StringPin::setFromText (const juce::String& text, bool propagateValue)
{
    value = text;

    if (propagateValue)
        propagate();

    return true;
}

bool StringPin::getText (juce::String& text) const
{
    text = value;
    return true;
}

//==============================================================================
void StringArrayPin::setValue (const juce::StringArray& newValue)
{
    value = newValue;
    propagate();
}

bool StringArrayPin::isCompatibleWith (const ChipPin& other) const
{
    return dynamic_cast<const StringArrayPin*> (&other) != nullptr;
}

bool StringArrayPin::assignFrom (const ChipPin& source)
{
    const auto* other = dynamic_cast<const StringArrayPin*> (&source);

    if (other == nullptr)
        return false;

    setValue (other->value);
    return true;
}

bool StringArrayPin::setFromText (const juce::String& text, bool propagateValue)
{
    juce::StringArray items;

    if (text.isNotEmpty())
        for (auto rest = text;;)
        {
            const auto at = rest.indexOfChar ('\n');
            items.add (at < 0 ? rest : rest.substring (0, at));

            if (at < 0)
                break;

            rest = rest.substring (at + 1);
        }

    value = items;

    if (propagateValue)
        propagate();

    return true;
}

bool StringArrayPin::getText (juce::String& text) const
{
    text = value.joinIntoString ("\n");
    return true;
}

//==============================================================================
void EnumPin::setIndex (int newIndex)
{
    index = newIndex;
    propagate();
}

void EnumPin::addItem (const juce::String& text)
{
    items.add (text);

    if (items.size() == 1)
        index = 0;
}

bool EnumPin::isCompatibleWith (const ChipPin& other) const
{
    return dynamic_cast<const EnumPin*> (&other) != nullptr;
}

bool EnumPin::assignFrom (const ChipPin& source)
{
    const auto* other = dynamic_cast<const EnumPin*> (&source);

    if (other == nullptr || other->index >= items.size())
        return false;

    setIndex (other->index);
    return true;
}

bool EnumPin::setFromText (const juce::String& text, bool propagateValue)
{
    int newIndex = -1;

    if (text.isEmpty())
        newIndex = items.isEmpty() ? -1 : 0;
    else if ((newIndex = items.indexOf (text)) < 0)
        return false;

    index = newIndex;

    if (propagateValue)
        propagate();

    return true;
}

bool EnumPin::getText (juce::String& text) const
{
    text = juce::isPositiveAndBelow (index, items.size()) ? items[index] : juce::String();
    return true;
}

SpartanPin::SpartanPin (Chip* owner) : EnumPin (owner)
{
    for (const auto* item : { "Molon labe", "Come and take them", "Tonight we dine in Hades", "With it or on it",
                              "Fight in the shade", "Few against many", "Stand the line", "Shields up" })
        addItem (item);

    storeIndex (2);
}

//==============================================================================
template <class T>
bool ValuePin<T>::getText (juce::String& text) const
{
    if constexpr (std::is_floating_point_v<T>)
        text = pintext::writeNumber (static_cast<double> (value));
    else
        text = juce::String (static_cast<int> (value));

    return true;
}

template class ValuePin<unsigned char>;
template class ValuePin<unsigned short>;
template class ValuePin<int>;
template class ValuePin<double>;

bool UnsignedCharPin::setFromText (const juce::String& text, bool propagateValue)
{
    const auto read = pintext::readInteger (text);
    return juce::isPositiveAndNotGreaterThan (read, 255) && accept (static_cast<unsigned char> (read), propagateValue);
}

bool UnsignedShortPin::setFromText (const juce::String& text, bool propagateValue)
{
    const auto read = pintext::readInteger (text);
    return juce::isPositiveAndNotGreaterThan (read, 65535) && accept (static_cast<unsigned short> (read), propagateValue);
}

bool IntPin::setFromText (const juce::String& text, bool propagateValue)
{
    return accept (pintext::readInteger (text), propagateValue);
}

bool DoublePin::setFromText (const juce::String& text, bool propagateValue)
{
    double read = 0.0;
    return readFinite (text, read) && accept (read, propagateValue);
}

//==============================================================================
void NormalPin::setValue (double newValue)
{
    storeValue (newValue);
    propagate();
}

bool NormalPin::isCompatibleWith (const ChipPin& other) const
{
    return dynamic_cast<const NormalPin*> (&other) != nullptr;
}

bool NormalPin::assignFrom (const ChipPin& source)
{
    const auto* other = dynamic_cast<const NormalPin*> (&source);

    if (other == nullptr)
        return false;

    value = other->value;
    propagate();
    return true;
}

bool NormalPin::setFromText (const juce::String& text, bool propagateValue)
{
    double read = 0.0;

    if (! readFinite (text, read) || read < 0.0 || read > 1.0)
        return false;

    storeValue (read);

    if (propagateValue)
        propagate();

    return true;
}

bool NormalPin::getText (juce::String& text) const
{
    text = pintext::writeNumber (static_cast<double> (value));
    return true;
}

//==============================================================================
void PolarPin::setValue (double newValue)
{
    value = newValue;
    propagate();
}

bool PolarPin::isCompatibleWith (const ChipPin& other) const
{
    return dynamic_cast<const PolarPin*> (&other) != nullptr;
}

bool PolarPin::assignFrom (const ChipPin& source)
{
    const auto* other = dynamic_cast<const PolarPin*> (&source);

    if (other == nullptr)
        return false;

    setValue (other->value);
    return true;
}

bool PolarPin::setFromText (const juce::String& text, bool propagateValue)
{
    double read = 0.0;

    if (! readFinite (text, read) || read < -1.0 || read > 1.0)
        return false;

    value = read;

    if (propagateValue)
        propagate();

    return true;
}

bool PolarPin::getText (juce::String& text) const
{
    text = pintext::writeNumber (value);
    return true;
}

//==============================================================================
template <class T>
bool Value2Pin<T>::getText (juce::String& text) const
{
    if constexpr (std::is_floating_point_v<T>)
        text = pintext::writeNumber (first) + " " + pintext::writeNumber (second);
    else
        text = juce::String (static_cast<int> (first)) + " " + juce::String (static_cast<int> (second));

    return true;
}

template class Value2Pin<unsigned short>;
template class Value2Pin<int>;
template class Value2Pin<double>;

bool UnsignedShort2Pin::setFromText (const juce::String& text, bool propagateValue)
{
    const auto rest = afterFirstBlank (text);

    if (rest.isEmpty())
        return false;

    const auto a = pintext::readInteger (text);
    const auto b = pintext::readInteger (rest);

    if (! juce::isPositiveAndNotGreaterThan (a, 65535) || ! juce::isPositiveAndNotGreaterThan (b, 65535))
        return false;

    return accept (static_cast<unsigned short> (a), static_cast<unsigned short> (b), propagateValue);
}

bool Int2Pin::setFromText (const juce::String& text, bool propagateValue)
{
    const auto rest = afterFirstBlank (text);

    if (rest.isEmpty())
        return false;

    return accept (pintext::readInteger (text), pintext::readInteger (rest), propagateValue);
}

bool Double2Pin::setFromText (const juce::String& text, bool propagateValue)
{
    const auto rest = afterFirstBlank (text);
    double a = 0.0, b = 0.0;

    if (rest.isEmpty() || ! readFinite (text, a) || ! readFinite (rest, b))
        return false;

    return accept (a, b, propagateValue);
}

//==============================================================================
bool DoubleArrayPin::readElement (const juce::String& text, double& element) const
{
    double read = 0.0;
    element = readFinite (text, read) ? read : 0.0;
    return true;
}

juce::String DoubleArrayPin::writeElement (const double& element) const
{
    return pintext::writeNumber (element);
}

} // namespace mapping
