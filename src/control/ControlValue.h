#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace sys
{
class MemoryDirector;
}

namespace lube
{
class TokenStream;
}

namespace control
{

/** The typed value of a control: the operand of an action, what a control owner reports, and
    the new and previous values of a published state. Nine types, numbered as the whole control
    system numbers them; -1 is the empty value (no value at all).

    Normal values are clamped to 0..1 and Polar values to -1..1 wherever they are set; Real,
    Integer and Modifier values are never limited. Two Trigger values are never equal, so a
    repeated trigger always counts as a change.

    A plain value owned by its holder; copy it, don't share it, between threads. Copying and
    operator= copy exactly (an empty source empties the target); assign() is the merging form
    that leaves the target as it is when the source is empty. */
class ControlValue
{
public:
    enum TypeNumber : std::int32_t
    {
        emptyType = -1,
        triggerType = 0,
        logicType = 1,
        integerType = 2,
        normalType = 3,
        polarType = 4,
        realType = 5,
        scratchType = 6,
        stringType = 7,
        modifierType = 8,
        numTypes = 9
    };

    /** One jog-wheel gesture of a scratch mapping. */
    struct Scratch
    {
        bool touch = false;
        bool move = false;
        bool usePosition = false;
        double speed = 1.0;
        double position = 0.0;
        double timeStamp = 0.0;
        bool shouldPitchBend = false;
    };

    class Type;
    class ValueType;
    class TriggerType;
    class LogicType;
    class IntegerType;
    class NormalType;
    class PolarType;
    class RealType;
    class ScratchType;
    class StringType;
    class ModifierType;

    /** The empty value. */
    ControlValue() noexcept = default;
    ControlValue (const ControlValue&) = default;
    ControlValue (ControlValue&&) noexcept = default;
    ControlValue& operator= (const ControlValue& other);
    ControlValue& operator= (ControlValue&& other) noexcept;
    ~ControlValue();

    /** A value of the type number with that type's default payload; the empty value for a
        number outside the table. */
    static ControlValue makeOfType (std::int32_t typeNumber);
    static ControlValue makeTrigger() noexcept;
    static ControlValue makeLogic (bool value) noexcept;
    static ControlValue makeInteger (std::int32_t value) noexcept;
    static ControlValue makeNormal (double value) noexcept;
    static ControlValue makePolar (double value) noexcept;
    static ControlValue makeReal (double value) noexcept;
    static ControlValue makeScratch (const Scratch& value) noexcept;
    static ControlValue makeString (const juce::String& text);
    static ControlValue makeModifier (std::int32_t value) noexcept;

    /** Copies type, payload and text, unless the source is empty: then nothing changes. */
    void assign (const ControlValue& other);

    void setLogic (bool value) noexcept;
    void setInteger (std::int32_t value) noexcept;
    void setNormal (double value) noexcept;
    void setPolar (double value) noexcept;
    void setReal (double value) noexcept;
    void setScratch (const Scratch& value) noexcept;
    void setString (const juce::String& text);
    void setModifier (std::int32_t value) noexcept;

    std::int32_t getType() const noexcept { return type; }
    bool isEmpty() const noexcept { return type == emptyType; }
    bool isNotEmpty() const noexcept { return type != emptyType; }
    bool isLogic() const noexcept { return type == logicType; }
    bool isInteger() const noexcept { return type == integerType; }
    bool isNormal() const noexcept { return type == normalType; }
    bool isReal() const noexcept { return type == realType; }
    bool isString() const noexcept { return type == stringType; }
    bool isModifier() const noexcept { return type == modifierType; }

    /** The payload read as a bool, an integer or a double. A value of another kind converts:
        numbers are true when not 0, Logic reads as 0 or 1, doubles are truncated (and limited
        to the 32-bit range), and values without a number read as false or 0. */
    bool getLogic() const noexcept;
    std::int32_t getInteger() const noexcept;
    double getDouble() const noexcept;
    /** The scratch record; the default record for a value of another type. */
    Scratch getScratch() const noexcept;
    /** The text of a String value; empty when there is none. */
    juce::String getText() const;
    /** Whether the value carries a text (a String value may carry none). */
    bool hasText() const noexcept { return text.has_value(); }

    /** Counts the text this String value carries as owned by the director: whenever the value
        lets it go (destroyed, emptied, given another text or type, assigned over), it is freed
        through the director. A text set later is the setter's own again. False, and nothing
        kept, for a value with no text. */
    bool setMemoryDirector (std::shared_ptr<const sys::MemoryDirector> director);
    bool hasMemoryDirector() const noexcept { return textDirector != nullptr; }

    /** Applies the type's default payload; nothing for the empty value. */
    void reset();
    /** True for Logic, Integer, Normal, Polar, Real and Modifier. */
    bool hasRange() const noexcept;
    /** The type's minimum (maximum); no effect for types without a range. The minimum of a
        Real value is the smallest positive normalised double. */
    void setMinimum() noexcept;
    void setMaximum() noexcept;

    /** Empty equals only empty; otherwise the same type and the type's order gives 0. */
    bool equals (const ControlValue& other) const;
    bool notEquals (const ControlValue& other) const { return !equals (other); }
    /** Empty first, then by type number, then by the type's order. A Trigger value is less
        than any other Trigger value, so don't use this as a sorting order. */
    bool less (const ControlValue& other) const;

    /** "nil" for the empty value, else the type's text: ".", "true", "-12", ".[0.5]",
        ".{-0.25}", "12.5", "~{ 1 0 0 1 0 0 }", the text itself, or a modifier number. */
    juce::String toString() const;

    /** Reads a value text: "nil" gives the empty value, otherwise the types are tried in order.
        The whole text must be one value: a text no type reads, or one with anything after the
        value, is a failure and leaves the value as it was. */
    bool parse (const juce::String& text);
    /** The same from an open stream; tokens read by a type that then fails stay consumed. */
    bool parse (lube::TokenStream& tokens);

    /** "Trigger", "Logic", ... "Modifier"; empty for a number outside the table. */
    static juce::String typeName (std::int32_t typeNumber);

    /** The type object of a type number; null for the empty value and any other number. */
    static const Type* getTypeObject (std::int32_t typeNumber) noexcept;

private:
    void setNumber (TypeNumber numberType, double value) noexcept;
    /** Lets the text go, through its director when it has one. */
    void clearText() noexcept;

    std::int32_t type = emptyType;
    union Payload
    {
        Payload() noexcept : number (0.0) {}

        bool logic;
        std::int32_t integer;
        double number;
        Scratch scratch;
    } payload;
    std::optional<juce::String> text;
    std::shared_ptr<const sys::MemoryDirector> textDirector;
};

/** One value type: its text form, parser, order, default and extremes. Stateless singletons
    in a fixed table. */
class ControlValue::Type
{
public:
    virtual ~Type() = default;

    virtual juce::String toString (const ControlValue& value) const = 0;
    /** Reads the type's text form into the value (setting its type); true on success. */
    virtual bool parse (ControlValue& value, lube::TokenStream& tokens) const = 0;
    /** Negative, 0 or positive, for two values of this type. */
    virtual int compare (const ControlValue& a, const ControlValue& b) const = 0;
    virtual bool hasPayload() const { return true; }
    virtual void reset (ControlValue& value) const = 0;
    virtual bool hasRange() const { return false; }
    /** The minimum for false, the maximum for true; nothing for types without a range. */
    virtual void setExtreme (ControlValue&, bool /*maximum*/) const {}

    std::int32_t getNumber() const noexcept { return number; }
    const char* getName() const noexcept { return name; }

protected:
    Type (std::int32_t typeNumber, const char* typeName) noexcept : number (typeNumber), name (typeName) {}

private:
    std::int32_t number;
    const char* name;

    JUCE_DECLARE_NON_COPYABLE (Type)
};

/** The types with a numeric range. */
class ControlValue::ValueType : public ControlValue::Type
{
public:
    bool hasRange() const override { return true; }

protected:
    using Type::Type;
};

} // namespace control
