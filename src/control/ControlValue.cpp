#include "control/ControlValue.h"

#include "control/ControlScanner.h"
#include "core/MemoryDirector.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace control
{

namespace
{
using Scanner = ControlScanner;

// Not-a-number has no place in a limited range; it reads as the types' default, 0.
double limitTo (double value, double low, double high) noexcept
{
    if (std::isnan (value))
        return 0.0;
    return value < low ? low : (value > high ? high : value);
}

// "%.9g" in the C locale, whatever locale the process runs in. A negative zero is written "0":
// "-0" reads back as the integer 0, and the text would not read back to itself.
juce::String formatNumber (double value)
{
    if (value == 0.0)
        value = 0.0;

    char buffer[40];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 9);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

int compareNumbers (double a, double b) noexcept
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareFlags (bool a, bool b) noexcept
{
    return static_cast<int> (a) - static_cast<int> (b);
}

double textToDouble (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    const auto length = std::strlen (utf8);
    double value = 0.0;
    const auto result = std::from_chars (utf8, utf8 + length, value);

    // Beyond the range of a double: tiny magnitudes read as 0, huge ones as the largest double.
    if (result.ec == std::errc::result_out_of_range)
    {
        const bool negative = text.startsWithChar ('-');
        if (text.containsIgnoreCase ("e-"))
            return negative ? -0.0 : 0.0;
        return negative ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    }
    return value;
}

// A decimal integer token, limited to the 32-bit range however many digits it has.
std::int32_t textToInteger (const juce::String& text)
{
    const bool negative = text.startsWithChar ('-');
    const std::int64_t limit = negative ? -static_cast<std::int64_t> (std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;

    for (auto p = text.getCharPointer() + (negative ? 1 : 0); !p.isEmpty(); ++p)
    {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude >= limit)
        {
            magnitude = limit;
            break;
        }
    }

    return static_cast<std::int32_t> (negative ? -magnitude : magnitude);
}

// A real token, or, where the caller allows it, an integer token: whole numbers are written
// without a point (".[1]"), and should read back.
bool readNumber (lube::TokenStream& tokens, bool integerAllowed, double& value)
{
    const auto kind = tokens.peek();
    if (kind != Scanner::real && !(integerAllowed && kind == Scanner::integer))
        return false;

    juce::String text;
    tokens.next (text);
    value = kind == Scanner::real ? textToDouble (text) : static_cast<double> (textToInteger (text));
    return true;
}

bool readFlag (lube::TokenStream& tokens, bool& flag)
{
    juce::String text;
    switch (tokens.peek())
    {
    case Scanner::trueKeyword:
        tokens.skip();
        flag = true;
        return true;
    case Scanner::falseKeyword:
        tokens.skip();
        flag = false;
        return true;
    case Scanner::integer:
        // The display form writes the flags as 1 and 0.
        tokens.next (text);
        flag = text != "0";
        return true;
    default:
        return false;
    }
}
} // namespace

//==================================================================================================
class ControlValue::TriggerType final : public ControlValue::Type
{
public:
    TriggerType() noexcept : Type (triggerType, "Trigger") {}

    juce::String toString (const ControlValue&) const override { return "."; }

    bool parse (ControlValue& value, lube::TokenStream& tokens) const override
    {
        if (!tokens.acceptToken (Scanner::dot))
            return false;
        value = makeTrigger();
        return true;
    }

    int compare (const ControlValue&, const ControlValue&) const override { return -1; }
    bool hasPayload() const override { return false; }
    void reset (ControlValue&) const override {}
};

class ControlValue::LogicType final : public ControlValue::ValueType
{
public:
    LogicType() noexcept : ValueType (logicType, "Logic") {}

    juce::String toString (const ControlValue& value) const override { return value.payload.logic ? "true" : "false"; }

    bool parse (ControlValue& value, lube::TokenStream& tokens) const override
    {
        if (tokens.acceptToken (Scanner::trueKeyword))
            value.setLogic (true);
        else if (tokens.acceptToken (Scanner::falseKeyword))
            value.setLogic (false);
        else
            return false;
        return true;
    }

    int compare (const ControlValue& a, const ControlValue& b) const override
    {
        return compareFlags (a.payload.logic, b.payload.logic);
    }

    void reset (ControlValue& value) const override { value.setLogic (false); }
    void setExtreme (ControlValue& value, bool maximum) const override { value.setLogic (maximum); }
};

namespace
{
// Integer and Modifier values: a 32-bit number written in decimal.
class WholeNumberType : public ControlValue::ValueType
{
public:
    juce::String toString (const ControlValue& value) const override { return juce::String (value.getInteger()); }

    bool parse (ControlValue& value, lube::TokenStream& tokens) const override
    {
        if (tokens.peek() != Scanner::integer)
            return false;

        juce::String text;
        tokens.next (text);
        set (value, textToInteger (text));
        return true;
    }

    int compare (const ControlValue& a, const ControlValue& b) const override
    {
        const auto x = a.getInteger(), y = b.getInteger();
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    void reset (ControlValue& value) const override { set (value, 0); }

    void setExtreme (ControlValue& value, bool maximum) const override
    {
        set (value, maximum ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    }

protected:
    using ValueType::ValueType;

    virtual void set (ControlValue& value, std::int32_t number) const = 0;
};
} // namespace

class ControlValue::IntegerType final : public WholeNumberType
{
public:
    IntegerType() noexcept : WholeNumberType (integerType, "Integer") {}

private:
    void set (ControlValue& value, std::int32_t number) const override { value.setInteger (number); }
};

class ControlValue::ModifierType final : public WholeNumberType
{
public:
    ModifierType() noexcept : WholeNumberType (modifierType, "Modifier") {}

private:
    void set (ControlValue& value, std::int32_t number) const override { value.setModifier (number); }
};

namespace
{
// Normal and Polar values: a double between two bracket tokens, limited by the type's setter.
class BracketedNumberType : public ControlValue::ValueType
{
public:
    using Setter = void (ControlValue::*) (double) noexcept;

    BracketedNumberType (std::int32_t typeNumber, const char* typeName, Setter typeSetter, double low, double high,
                         std::int32_t openKind, std::int32_t closeKind, const char* openText,
                         const char* closeText) noexcept
        : ValueType (typeNumber, typeName), setter (typeSetter), lowest (low), highest (high), open (openKind),
          close (closeKind), openingText (openText), closingText (closeText)
    {
    }

    juce::String toString (const ControlValue& value) const override
    {
        return openingText + formatNumber (value.getDouble()) + closingText;
    }

    bool parse (ControlValue& value, lube::TokenStream& tokens) const override
    {
        double number = 0.0;
        if (!tokens.acceptToken (open) || !readNumber (tokens, true, number) || !tokens.acceptToken (close))
            return false;

        (value.*setter) (number);
        return true;
    }

    int compare (const ControlValue& a, const ControlValue& b) const override
    {
        return compareNumbers (a.getDouble(), b.getDouble());
    }

    void reset (ControlValue& value) const override { (value.*setter) (0.0); }
    void setExtreme (ControlValue& value, bool maximum) const override { (value.*setter) (maximum ? highest : lowest); }

private:
    Setter setter;
    double lowest, highest;
    std::int32_t open, close;
    const char* openingText;
    const char* closingText;
};
} // namespace

class ControlValue::NormalType final : public BracketedNumberType
{
public:
    NormalType() noexcept
        : BracketedNumberType (normalType, "Normal", &ControlValue::setNormal, 0.0, 1.0, Scanner::dotOpenBracket,
                               Scanner::closeBracket, ".[", "]")
    {
    }
};

class ControlValue::PolarType final : public BracketedNumberType
{
public:
    PolarType() noexcept
        : BracketedNumberType (polarType, "Polar", &ControlValue::setPolar, -1.0, 1.0, Scanner::dotOpenBrace,
                               Scanner::closeBrace, ".{", "}")
    {
    }
};

class ControlValue::RealType final : public ControlValue::ValueType
{
public:
    RealType() noexcept : ValueType (realType, "Real") {}

    // The shortest text that reads back as the same double, always with a point or an exponent:
    // a whole "5" or "-0" would read back as an Integer (or not at all).
    juce::String toString (const ControlValue& value) const override
    {
        const auto number = value.payload.number;

        if (! std::isfinite (number))
            return formatNumber (number);

        char buffer[40];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), number);
        juce::String text (buffer, static_cast<size_t> (result.ptr - buffer));

        if (! text.containsAnyOf (".e"))
            text << ".0";

        return text;
    }

    // An integer token reads as an Integer value (tried first), so only real tokens are Real.
    bool parse (ControlValue& value, lube::TokenStream& tokens) const override
    {
        double number = 0.0;
        if (!readNumber (tokens, false, number))
            return false;
        value.setReal (number);
        return true;
    }

    int compare (const ControlValue& a, const ControlValue& b) const override
    {
        return compareNumbers (a.payload.number, b.payload.number);
    }

    void reset (ControlValue& value) const override { value.setReal (0.0); }

    // The minimum is the smallest positive normalised double, not the most negative double.
    void setExtreme (ControlValue& value, bool maximum) const override
    {
        value.setReal (maximum ? std::numeric_limits<double>::max() : std::numeric_limits<double>::min());
    }
};

class ControlValue::ScratchType final : public ControlValue::Type
{
public:
    ScratchType() noexcept : Type (scratchType, "Scratch") {}

    juce::String toString (const ControlValue& value) const override
    {
        const auto& s = value.payload.scratch;
        juce::String text ("~{ ");
        text << (s.touch ? "1 " : "0 ") << (s.move ? "1 " : "0 ") << (s.usePosition ? "1 " : "0 ")
             << formatNumber (s.speed) << " " << formatNumber (s.position) << " " << formatNumber (s.timeStamp) << " }";
        return text;
    }

    // Reads "~{" with three flags and three numbers, in the keyword form ("true") or the written
    // form ("1"); the pitch-bend flag is not part of the text and stays as it was.
    bool parse (ControlValue& value, lube::TokenStream& tokens) const override
    {
        if (!tokens.acceptToken (Scanner::tilde) || !tokens.acceptToken (Scanner::openBrace))
            return false;

        Scratch read = value.getScratch();
        if (!readFlag (tokens, read.touch) || !readFlag (tokens, read.move) || !readFlag (tokens, read.usePosition) ||
            !readNumber (tokens, true, read.speed) || !readNumber (tokens, true, read.position) ||
            !readNumber (tokens, true, read.timeStamp) || !tokens.acceptToken (Scanner::closeBrace))
            return false;

        value.setScratch (read);
        return true;
    }

    int compare (const ControlValue& a, const ControlValue& b) const override
    {
        const auto& x = a.payload.scratch;
        const auto& y = b.payload.scratch;
        for (const auto c : {compareNumbers (x.timeStamp, y.timeStamp), compareNumbers (x.position, y.position),
                             compareNumbers (x.speed, y.speed), compareFlags (x.usePosition, y.usePosition),
                             compareFlags (x.move, y.move), compareFlags (x.touch, y.touch)})
            if (c != 0)
                return c;
        return 0;
    }

    void reset (ControlValue& value) const override
    {
        auto& s = value.payload.scratch;
        s.touch = s.move = s.usePosition = false;
        s.speed = 1.0;
        s.position = s.timeStamp = 0.0;
    }
};

class ControlValue::StringType final : public ControlValue::Type
{
public:
    StringType() noexcept : Type (stringType, "String") {}

    juce::String toString (const ControlValue& value) const override { return value.getText(); }

    // Takes whatever reaches it without reading a token or touching the value: a text that no
    // other type reads still counts as read.
    bool parse (ControlValue&, lube::TokenStream&) const override { return true; }

    // A value without text sorts after every value with one.
    int compare (const ControlValue& a, const ControlValue& b) const override
    {
        if (a.text.has_value() != b.text.has_value())
            return a.text.has_value() ? -1 : 1;
        return a.text.has_value() ? a.text->compare (*b.text) : 0;
    }

    void reset (ControlValue& value) const override { value.clearText(); }
};

//==================================================================================================
const ControlValue::Type* ControlValue::getTypeObject (std::int32_t typeNumber) noexcept
{
    static const TriggerType trigger;
    static const LogicType logic;
    static const IntegerType integer;
    static const NormalType normal;
    static const PolarType polar;
    static const RealType real;
    static const ScratchType scratch;
    static const StringType string;
    static const ModifierType modifier;
    static const Type* const table[numTypes] = {&trigger, &logic,   &integer, &normal,  &polar,
                                                &real,    &scratch, &string,  &modifier};

    return typeNumber >= 0 && typeNumber < numTypes ? table[typeNumber] : nullptr;
}

juce::String ControlValue::typeName (std::int32_t typeNumber)
{
    const auto* typeObject = getTypeObject (typeNumber);
    return typeObject != nullptr ? juce::String (typeObject->getName()) : juce::String();
}

ControlValue ControlValue::makeOfType (std::int32_t typeNumber)
{
    ControlValue value;
    if (const auto* typeObject = getTypeObject (typeNumber))
    {
        value.type = typeNumber;
        if (typeNumber == scratchType)
            value.payload.scratch = Scratch{};
        typeObject->reset (value);
    }
    return value;
}

ControlValue ControlValue::makeTrigger() noexcept
{
    ControlValue value;
    value.type = triggerType;
    return value;
}

ControlValue ControlValue::makeLogic (bool v) noexcept
{
    ControlValue value;
    value.setLogic (v);
    return value;
}

ControlValue ControlValue::makeInteger (std::int32_t v) noexcept
{
    ControlValue value;
    value.setInteger (v);
    return value;
}

ControlValue ControlValue::makeNormal (double v) noexcept
{
    ControlValue value;
    value.setNormal (v);
    return value;
}

ControlValue ControlValue::makePolar (double v) noexcept
{
    ControlValue value;
    value.setPolar (v);
    return value;
}

ControlValue ControlValue::makeReal (double v) noexcept
{
    ControlValue value;
    value.setReal (v);
    return value;
}

ControlValue ControlValue::makeScratch (const Scratch& v) noexcept
{
    ControlValue value;
    value.setScratch (v);
    return value;
}

ControlValue ControlValue::makeString (const juce::String& t)
{
    ControlValue value;
    value.setString (t);
    return value;
}

ControlValue ControlValue::makeModifier (std::int32_t v) noexcept
{
    ControlValue value;
    value.setModifier (v);
    return value;
}

ControlValue::~ControlValue()
{
    clearText();
}

ControlValue& ControlValue::operator= (const ControlValue& other)
{
    if (this != &other)
    {
        // Copied before the old text goes: the source may be a value this one's text lives in.
        auto newText = other.text;
        auto newDirector = other.textDirector;
        clearText();
        type = other.type;
        payload = other.payload;
        text = std::move (newText);
        textDirector = std::move (newDirector);
    }

    return *this;
}

ControlValue& ControlValue::operator= (ControlValue&& other) noexcept
{
    if (this != &other)
    {
        clearText();
        type = other.type;
        payload = other.payload;
        text = std::move (other.text);
        textDirector = std::move (other.textDirector);
        other.text.reset();
    }

    return *this;
}

void ControlValue::clearText() noexcept
{
    if (text.has_value() && textDirector != nullptr)
        textDirector->release (*text);

    text.reset();
    textDirector.reset();
}

bool ControlValue::setMemoryDirector (std::shared_ptr<const sys::MemoryDirector> director)
{
    if (! text.has_value())
        return false;

    textDirector = std::move (director);
    return true;
}

void ControlValue::assign (const ControlValue& other)
{
    if (other.isNotEmpty())
        *this = other;
}

void ControlValue::setLogic (bool value) noexcept
{
    clearText();
    type = logicType;
    payload.logic = value;
}

void ControlValue::setInteger (std::int32_t value) noexcept
{
    clearText();
    type = integerType;
    payload.integer = value;
}

void ControlValue::setNumber (TypeNumber numberType, double value) noexcept
{
    clearText();
    type = numberType;
    payload.number = value;
}

void ControlValue::setNormal (double value) noexcept
{
    setNumber (normalType, limitTo (value, 0.0, 1.0));
}

void ControlValue::setPolar (double value) noexcept
{
    setNumber (polarType, limitTo (value, -1.0, 1.0));
}

void ControlValue::setReal (double value) noexcept
{
    setNumber (realType, value);
}

void ControlValue::setScratch (const Scratch& value) noexcept
{
    clearText();
    type = scratchType;
    payload.scratch = value;
}

void ControlValue::setString (const juce::String& newText)
{
    // The new text may be the old one's own storage: take it before letting the old one go.
    juce::String kept (newText);
    clearText();
    type = stringType;
    text = std::move (kept);
}

void ControlValue::setModifier (std::int32_t value) noexcept
{
    clearText();
    type = modifierType;
    payload.integer = value;
}

bool ControlValue::getLogic() const noexcept
{
    switch (type)
    {
    case logicType:
        return payload.logic;
    case integerType:
    case modifierType:
        return payload.integer != 0;
    case normalType:
    case polarType:
    case realType:
        return payload.number != 0.0;
    default:
        return false;
    }
}

std::int32_t ControlValue::getInteger() const noexcept
{
    switch (type)
    {
    case logicType:
        return payload.logic ? 1 : 0;
    case integerType:
    case modifierType:
        return payload.integer;
    case normalType:
    case polarType:
    case realType:
    {
        const auto number = payload.number;
        if (std::isnan (number))
            return 0;
        if (number <= static_cast<double> (std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        if (number >= static_cast<double> (std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t> (number);
    }
    default:
        return 0;
    }
}

double ControlValue::getDouble() const noexcept
{
    switch (type)
    {
    case logicType:
        return payload.logic ? 1.0 : 0.0;
    case integerType:
    case modifierType:
        return static_cast<double> (payload.integer);
    case normalType:
    case polarType:
    case realType:
        return payload.number;
    default:
        return 0.0;
    }
}

ControlValue::Scratch ControlValue::getScratch() const noexcept
{
    return type == scratchType ? payload.scratch : Scratch{};
}

juce::String ControlValue::getText() const
{
    return text.value_or (juce::String());
}

void ControlValue::reset()
{
    if (const auto* typeObject = getTypeObject (type))
        typeObject->reset (*this);
}

bool ControlValue::hasRange() const noexcept
{
    const auto* typeObject = getTypeObject (type);
    return typeObject != nullptr && typeObject->hasRange();
}

void ControlValue::setMinimum() noexcept
{
    if (const auto* typeObject = getTypeObject (type))
        typeObject->setExtreme (*this, false);
}

void ControlValue::setMaximum() noexcept
{
    if (const auto* typeObject = getTypeObject (type))
        typeObject->setExtreme (*this, true);
}

bool ControlValue::equals (const ControlValue& other) const
{
    if (isEmpty() || other.isEmpty())
        return isEmpty() && other.isEmpty();

    return type == other.type && getTypeObject (type)->compare (*this, other) == 0;
}

bool ControlValue::less (const ControlValue& other) const
{
    if (isEmpty())
        return other.isNotEmpty();
    if (type != other.type)
        return type < other.type;
    return getTypeObject (type)->compare (*this, other) < 0;
}

juce::String ControlValue::toString() const
{
    const auto* typeObject = getTypeObject (type);
    return typeObject != nullptr ? typeObject->toString (*this) : juce::String ("nil");
}

bool ControlValue::parse (const juce::String& valueText)
{
    lube::StringTextSource source (valueText);
    lube::TokenStream tokens (source, ControlScanner::getInstance());

    // The whole text must be one value: "0.5 junk" is a corrupt text, not 0.5. A failed read
    // leaves the value as it was.
    auto read = *this;

    if (! read.parse (tokens) || tokens.peek() != Scanner::end)
        return false;

    *this = read;
    return true;
}

bool ControlValue::parse (lube::TokenStream& tokens)
{
    if (tokens.acceptToken (Scanner::nilKeyword))
    {
        *this = ControlValue();
        return true;
    }

    for (std::int32_t number = 0; number < numTypes; ++number)
        if (getTypeObject (number)->parse (*this, tokens))
            return true;

    return false;
}

} // namespace control
