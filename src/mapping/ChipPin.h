#pragma once

#include "core/Notifier.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace mapping
{

class Chip;
class ChipPin;

/** Hears every propagation of a pin it watches (editors, status views). Not owned. */
class ChipPinListener
{
public:
    virtual ~ChipPinListener() = default;
    virtual void chipPinChanged (ChipPin* pin) = 0;
};

/** A typed value holder of a chip circuit. A change is pushed at once, on the calling thread,
    to the listeners and then either to the owning chip (an input) or to every input the pin
    feeds (an output), depth first: the whole downstream circuit has run when propagate
    returns. There is no change detection: setting the same value again propagates again.

    Values live inside the pin, so numeric, logic and trigger pins propagate without allocating.
    Connections hold no references: a circuit is released as a whole.

    Reference counted; message thread only. Not copyable. */
class ChipPin : public core::RefCounted
{
public:
    enum Role : std::int32_t
    {
        freeRole = 0,
        inputRole = 1,
        outputRole = 2
    };

    /** The owner is a plain back reference (null for a pin that belongs to no chip). */
    explicit ChipPin (Chip* owner = nullptr) noexcept : owner (owner) {}
    ~ChipPin() override = default;

    /** Whether this pin may feed the other one: both carry the same kind of value. */
    virtual bool isCompatibleWith (const ChipPin& other) const = 0;

    /** Copies the source's value and propagates when it is of this pin's kind; otherwise false,
        nothing changed. */
    virtual bool assignFrom (const ChipPin& source) = 0;

    /** Parses the text into the value; false (value kept, nothing propagated) when the text is
        not acceptable. */
    virtual bool setFromText (const juce::String& text, bool propagate) = 0;

    /** Writes the value's text form; false for pins without one. */
    virtual bool getText (juce::String& text) const = 0;

    /** The text of the pin's initial value. */
    virtual juce::String getDefaultText() const = 0;

    /** Listeners, then the owner's process (input) or every connected input (output). Does
        nothing while the pin is disabled. */
    void propagate();

    /** Called on an output: adds the input to the pins it feeds. False for no pin, a pin of
        another kind or a connection already made. Nothing propagates. */
    bool connect (ChipPin* input);
    bool disconnect (ChipPin* input);
    const std::vector<ChipPin*>& getConnections() const noexcept { return connections; }

    void addListener (ChipPinListener* listener);
    void removeListener (ChipPinListener* listener);

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isEnabled() const noexcept { return enabled; }

    Role getRole() const noexcept { return role; }
    Chip* getOwner() const noexcept { return owner; }

    /** The text of getText, empty when there is none. */
    juce::String getTextOrEmpty() const;

    /** How deep propagation may nest before it is cut. Circuits are acyclic; a cycle made by
        mistake is stopped here instead of overflowing the stack. */
    static constexpr int maximumDepth = 512;

    /** How many propagations were cut at maximumDepth since the program started. */
    static int getCutPropagationCount() noexcept;

private:
    friend class Chip;

    // Made with the first listener: most pins never have one, and a circuit has hundreds of pins.
    std::unique_ptr<core::Notifier<ChipPin, ChipPinListener>> listeners;
    std::vector<ChipPin*> connections;
    Chip* owner;
    Role role = freeRole;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE (ChipPin)
};

/** Text forms shared by the pins: integers and numbers as the value tables read them, and
    numbers written with "%.9g". */
namespace pintext
{
/** Leading blanks, an optional sign, decimal digits up to the first other character; 0 without
    digits. Stops at the 32-bit limits. */
int readInteger (const juce::String& text) noexcept;
/** A decimal number with optional sign, fraction and exponent; 0 when the text holds none. */
double readNumber (const juce::String& text) noexcept;
juce::String writeNumber (double value);
} // namespace pintext

/** Carries no value: firing only propagates. */
class TriggerPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    void fire() { propagate(); }

    bool isCompatibleWith (const ChipPin& other) const override;
    bool assignFrom (const ChipPin& source) override;
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return {}; }
};

/** On or off; the texts are exactly "on" and "off". */
class LogicPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    bool getValue() const noexcept { return value; }
    void setValue (bool newValue);
    void storeValue (bool newValue) noexcept { value = newValue; }

    bool isCompatibleWith (const ChipPin& other) const override;
    bool assignFrom (const ChipPin& source) override;
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return "off"; }

private:
    bool value = false;
};

/** Any text. */
class StringPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    const juce::String& getValue() const noexcept { return value; }
    void setValue (const juce::String& newValue);

    bool isCompatibleWith (const ChipPin& other) const override;
    bool assignFrom (const ChipPin& source) override;
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return {}; }

private:
    juce::String value;
};

/** A list of texts; its text form has one item per line. */
class StringArrayPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    const juce::StringArray& getValue() const noexcept { return value; }
    void setValue (const juce::StringArray& newValue);

    bool isCompatibleWith (const ChipPin& other) const override;
    bool assignFrom (const ChipPin& source) override;
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return {}; }

private:
    juce::StringArray value;
};

/** An index into a list of item texts, -1 for none. The empty text selects the first item. */
class EnumPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    int getIndex() const noexcept { return index; }
    /** No range check. */
    void setIndex (int newIndex);
    void storeIndex (int newIndex) noexcept { index = newIndex; }

    /** Appends an item without propagating; the first item becomes the selection. */
    void addItem (const juce::String& text);
    int getNumItems() const noexcept { return items.size(); }
    juce::String getItem (int itemIndex) const { return items[itemIndex]; }

    bool isCompatibleWith (const ChipPin& other) const override;
    /** Takes the other enumeration's index unchanged; refuses one not below this item count. */
    bool assignFrom (const ChipPin& source) override;
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return items[0]; }

private:
    juce::StringArray items;
    int index = -1;
};

/** One number stored in place. */
template <class T>
class ValuePin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    T getValue() const noexcept { return value; }
    void setValue (T newValue)
    {
        value = newValue;
        propagate();
    }
    void storeValue (T newValue) noexcept { value = newValue; }

    bool isCompatibleWith (const ChipPin& other) const override { return dynamic_cast<const ValuePin<T>*> (&other) != nullptr; }

    bool assignFrom (const ChipPin& source) override
    {
        const auto* other = dynamic_cast<const ValuePin<T>*> (&source);

        if (other == nullptr)
            return false;

        value = other->value;
        propagate();
        return true;
    }

    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return "0"; }

protected:
    /** Stores and propagates when asked; always true. */
    bool accept (T newValue, bool propagateValue)
    {
        value = newValue;

        if (propagateValue)
            propagate();

        return true;
    }

    T value {};
};

/** 0 to 255. */
class UnsignedCharPin : public ValuePin<unsigned char>
{
public:
    using ValuePin::ValuePin;
    bool setFromText (const juce::String& text, bool propagate) override;
};

/** 0 to 65535. */
class UnsignedShortPin : public ValuePin<unsigned short>
{
public:
    using ValuePin::ValuePin;
    bool setFromText (const juce::String& text, bool propagate) override;
};

/** Any signed 32-bit integer; text without digits reads as 0. */
class IntPin : public ValuePin<int>
{
public:
    using ValuePin::ValuePin;
    bool setFromText (const juce::String& text, bool propagate) override;
};

/** A modifier number; an integer pin of its own class. */
class ModPin : public IntPin
{
public:
    using IntPin::IntPin;
};

/** A finite double. */
class DoublePin : public ValuePin<double>
{
public:
    using ValuePin::ValuePin;
    bool setFromText (const juce::String& text, bool propagate) override;
};

/** 0 to 1, held in single precision. Only the text is range-checked. */
class NormalPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    double getValue() const noexcept { return static_cast<double> (value); }
    void setValue (double newValue);
    void storeValue (double newValue) noexcept { value = static_cast<float> (newValue); }

    bool isCompatibleWith (const ChipPin& other) const override;
    bool assignFrom (const ChipPin& source) override;
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return "0"; }

private:
    float value = 0.0f;
};

/** -1 to 1. Only the text is range-checked. */
class PolarPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    double getValue() const noexcept { return value; }
    void setValue (double newValue);
    void storeValue (double newValue) noexcept { value = newValue; }

    bool isCompatibleWith (const ChipPin& other) const override;
    bool assignFrom (const ChipPin& source) override;
    bool setFromText (const juce::String& text, bool propagate) override;
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return "0"; }

private:
    double value = 0.0;
};

/** A pair of numbers; the text is the two values with one blank between. */
template <class T>
class Value2Pin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    T getFirst() const noexcept { return first; }
    T getSecond() const noexcept { return second; }
    void setValue (T newFirst, T newSecond)
    {
        first = newFirst;
        second = newSecond;
        propagate();
    }

    bool isCompatibleWith (const ChipPin& other) const override { return dynamic_cast<const Value2Pin<T>*> (&other) != nullptr; }

    bool assignFrom (const ChipPin& source) override
    {
        const auto* other = dynamic_cast<const Value2Pin<T>*> (&source);

        if (other == nullptr)
            return false;

        first = other->first;
        second = other->second;
        propagate();
        return true;
    }

    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return "0 0"; }

protected:
    bool accept (T newFirst, T newSecond, bool propagateValue)
    {
        first = newFirst;
        second = newSecond;

        if (propagateValue)
            propagate();

        return true;
    }

    T first {};
    T second {};
};

class UnsignedShort2Pin : public Value2Pin<unsigned short>
{
public:
    using Value2Pin::Value2Pin;
    bool setFromText (const juce::String& text, bool propagate) override;
};

class Int2Pin : public Value2Pin<int>
{
public:
    using Value2Pin::Value2Pin;
    bool setFromText (const juce::String& text, bool propagate) override;
};

class Double2Pin : public Value2Pin<double>
{
public:
    using Value2Pin::Value2Pin;
    bool setFromText (const juce::String& text, bool propagate) override;
};

/** A list of values, written "[a, b, c]". */
template <class T>
class ValueArrayPin : public ChipPin
{
public:
    using ChipPin::ChipPin;

    const std::vector<T>& getValue() const noexcept { return values; }
    void setValue (const std::vector<T>& newValues)
    {
        values = newValues;
        propagate();
    }

    bool isCompatibleWith (const ChipPin& other) const override { return dynamic_cast<const ValueArrayPin<T>*> (&other) != nullptr; }

    bool assignFrom (const ChipPin& source) override
    {
        const auto* other = dynamic_cast<const ValueArrayPin<T>*> (&source);

        if (other == nullptr)
            return false;

        values = other->values;
        propagate();
        return true;
    }

    /** The text after the first "[" up to the first "]", split at ", "; refused without "]". */
    bool setFromText (const juce::String& text, bool propagateValue) override
    {
        const auto open = text.indexOfChar ('[');
        const auto close = text.indexOfChar (open + 1, ']');

        if (close < 0)
            return false;

        const auto inner = text.substring (open + 1, close);
        std::vector<T> read;

        if (inner.isNotEmpty())
        {
            juce::StringArray items;

            for (auto rest = inner;;)
            {
                const auto at = rest.indexOf (", ");
                items.add (at < 0 ? rest : rest.substring (0, at));

                if (at < 0)
                    break;

                rest = rest.substring (at + 2);
            }

            for (const auto& item : items)
            {
                T element = getInitialElement();
                readElement (item, element);
                read.push_back (element);
            }
        }

        values = std::move (read);

        if (propagateValue)
            propagate();

        return true;
    }

    bool getText (juce::String& text) const override
    {
        juce::StringArray items;

        for (const auto& element : values)
            items.add (writeElement (element));

        text = "[" + items.joinIntoString (", ") + "]";
        return true;
    }

    juce::String getDefaultText() const override { return "[]"; }

    virtual T getInitialElement() const = 0;
    virtual bool readElement (const juce::String& text, T& element) const = 0;
    virtual juce::String writeElement (const T& element) const = 0;

protected:
    std::vector<T> values;
};

class DoubleArrayPin : public ValueArrayPin<double>
{
public:
    using ValueArrayPin::ValueArrayPin;

    double getInitialElement() const override { return 0.0; }
    bool readElement (const juce::String& text, double& element) const override;
    juce::String writeElement (const double& element) const override;
};

/** An enumeration of eight fixed test phrases, the third selected at first. For the
    diagnostic chip only. */
class SpartanPin : public EnumPin
{
public:
    explicit SpartanPin (Chip* owner = nullptr);
};

} // namespace mapping
