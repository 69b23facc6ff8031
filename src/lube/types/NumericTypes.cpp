#include "lube/types/NumericTypes.h"

#include "lube/NumberFormatter.h"
#include "lube/NumericInfo.h"
#include "lube/Scanner.h"
#include "lube/TextSearch.h"
#include "lube/TokenStream.h"

#include <charconv>
#include <limits>
#include <memory>
#include <string>

namespace lube
{

namespace
{
/** The integer token's number modulo 2^64 (a minus sign negates in two's complement), so that
    every stored width, unsigned 64 bits included, keeps its low bits without overflow. */
std::uint64_t wrappedIntegerOf (const juce::String& token)
{
    std::uint64_t number = 0;
    auto p = token.getCharPointer();
    const bool negative = *p == '-';

    if (negative)
        ++p;

    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        number = number * 10u + static_cast<std::uint64_t> (*p - '0');

    return negative ? ~number + 1u : number;
}
} // namespace

//==============================================================================
template <class C>
void NumericType<C>::getNumericInfo (const ValueData&, NumericInfo& info) const
{
    info = NumericInfo (Range<double> (leftLimit, true, rightLimit, true), 0.0, 0.01);
}

template <class C>
NumberFormatter* NumericType<C>::createFormatter (const ValueData&) const
{
    return new DecimalNumberFormatter (3, {}, false);
}

template <class C>
juce::String NumericType<C>::toString (const ValueData& data) const
{
    NumericInfo info;
    this->getNumericInfo (data, info);
    const auto number = this->toDouble (data);

    if (! info.range.contains (number))
        return {};

    const std::unique_ptr<NumberFormatter> formatter (this->createFormatter (data));
    return formatter != nullptr ? formatter->format (number) : juce::String();
}

template <class C>
bool NumericType<C>::matches (const ValueData& data, const TextSearch& search) const
{
    return search.matches (this->toString (data));
}

template <class C>
bool NumericType<C>::deserialize (ValueData& data, TokenStream& tokens) const
{
    if constexpr (std::is_floating_point_v<C>)
    {
        // Every form floatingValueText writes, and the older ones: a whole number written
        // without a point, "-" before "inf".
        const auto kind = tokens.peek();
        juce::String text;

        if (kind == ValueScanner::minus)
        {
            tokens.next (text);

            if (tokens.peek() != ValueScanner::identifier)
                return false;

            tokens.next (text);

            if (text != "inf")
                return false;

            data.set<C> (-std::numeric_limits<C>::infinity());
            return true;
        }

        if (kind == ValueScanner::identifier)
        {
            tokens.next (text);

            if (text == "nan")
                data.set<C> (std::numeric_limits<C>::quiet_NaN());
            else if (text == "inf")
                data.set<C> (std::numeric_limits<C>::infinity());
            else
                return false;

            return true;
        }

        if (kind != ValueScanner::real && kind != ValueScanner::integer)
            return false;

        tokens.next (text);
        const auto digits = text.toStdString();
        C number {};
        const auto result = std::from_chars (digits.data(), digits.data() + digits.size(), number);

        // A number beyond the type's range is no number of it.
        if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
            return false;

        data.set<C> (number);
        return true;
    }
    else
    {
        const auto kind = tokens.peek();

        if (kind != ValueScanner::real)
            return false;

        juce::String text;
        tokens.next (text);
        data.set<C> (static_cast<C> (text.getDoubleValue()));
        return true;
    }
}

//==============================================================================
template <class C>
NumberFormatter* IntegralType<C>::createFormatter (const ValueData&) const
{
    return new DecimalNumberFormatter (0, {}, false);
}

template <class C>
bool IntegralType<C>::deserialize (ValueData& data, TokenStream& tokens) const
{
    if (tokens.peek() != ValueScanner::integer)
        return false;

    juce::String text;
    tokens.next (text);
    data.set<C> (static_cast<C> (wrappedIntegerOf (text)));
    return true;
}

template class NumericType<std::uint8_t>;
template class NumericType<std::uint16_t>;
template class NumericType<std::uint32_t>;
template class NumericType<std::uint64_t>;
template class NumericType<std::int8_t>;
template class NumericType<std::int16_t>;
template class NumericType<std::int32_t>;
template class NumericType<std::int64_t>;
template class NumericType<float>;
template class NumericType<double>;
template class IntegralType<std::uint8_t>;
template class IntegralType<std::uint16_t>;
template class IntegralType<std::uint32_t>;
template class IntegralType<std::uint64_t>;
template class IntegralType<std::int8_t>;
template class IntegralType<std::int16_t>;
template class IntegralType<std::int32_t>;
template class IntegralType<std::int64_t>;

//==============================================================================
#define ZINDO_LUBE_NUMERIC_TYPE_INSTANCE(Name) \
    const Name& Name::getInstance()            \
    {                                          \
        static const Name instance;            \
        return instance;                       \
    }

ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint8Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint16Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint32Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint64Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int8Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int16Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int32Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int64Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (FloatType)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (DoubleType)

#undef ZINDO_LUBE_NUMERIC_TYPE_INSTANCE

} // namespace lube
