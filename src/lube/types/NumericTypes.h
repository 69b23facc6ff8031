#pragma once

#include "lube/types/BuiltinType.h"

#include <cstdint>
#include <limits>
#include <type_traits>

namespace lube
{

/** A number held in place: compares, converts to and from double, describes its valid range,
    formats and parses.

    The display text (toString) is the formatter's text of the number when the type's range
    holds it, otherwise empty: a derived type changes it by overriding getNumericInfo or
    createFormatter. The text form (serialize) is the number's decimal text: the shortest that
    reads back exactly for the floating types (floatingValueText); deserialize reads one
    literal token (with "-" before "inf") and leaves any other token in the stream.

    Type objects hold no state and may be used from any thread. */
template <class C>
class NumericType : public BuiltinType<C>
{
public:
    bool isNumeric (const ValueData&) const override { return true; }

    /** Default 0, step 0.01, valid between the type's limits, both exclusive. */
    void getNumericInfo (const ValueData& data, NumericInfo& info) const override;

    double toDouble (const ValueData& data) const override { return static_cast<double> (data.get<C>()); }

    /** Integers are truncated toward zero and keep the low bits that fit; a float is rounded. */
    bool fromDouble (ValueData& data, double number) const override
    {
        data.set<C> (fromDoubleValue (number));
        return true;
    }

    /** Three decimal places, no suffix. */
    NumberFormatter* createFormatter (const ValueData& data) const override;

    bool isPrettyPrintable (const ValueData&) const override { return true; }
    juce::String toString (const ValueData& data) const override;

    bool isSearchable (const ValueData&) const override { return true; }
    /** Numbers are found by their display text. */
    bool matches (const ValueData& data, const TextSearch& search) const override;

    /** A real token; the floating types also take an integer token, "nan", "inf" and "-inf",
        and read the digits exactly. A number beyond a floating type's range is refused. */
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

    /** The exclusive limits of the valid numbers: the lowest and highest value of an integer
        type, the smallest positive normal and the highest value of a floating type. */
    static constexpr double leftLimit = static_cast<double> (std::numeric_limits<C>::min());
    static constexpr double rightLimit = static_cast<double> (std::numeric_limits<C>::max());

    static C fromDoubleValue (double number) noexcept
    {
        if constexpr (std::is_floating_point_v<C>)
        {
            return static_cast<C> (number);
        }
        else
        {
            if (! std::isfinite (number))
                return C {};

            const double whole = std::trunc (number);

            // Beyond the signed 64-bit range only the unsigned 64-bit type has room.
            if constexpr (std::is_same_v<C, std::uint64_t>)
                if (whole >= 9223372036854775808.0 && whole < 18446744073709551616.0)
                    return static_cast<C> (whole);

            if (whole <= -9223372036854775808.0 || whole >= 9223372036854775808.0)
                return C {};

            // Converting to an unsigned type keeps the low bits (two's complement).
            using Unsigned = std::make_unsigned_t<C>;
            return static_cast<C> (static_cast<Unsigned> (static_cast<std::int64_t> (whole)));
        }
    }

protected:
    NumericType() = default;
};

/** A whole number held in place: formatted without decimals, read from an integer token. */
template <class C>
class IntegralType : public NumericType<C>
{
public:
    /** No decimal places, no suffix. */
    NumberFormatter* createFormatter (const ValueData& data) const override;

    /** An integer token (a leading minus is part of it), cut to the stored width: "-1" reads
        as 255 into an unsigned 8-bit number. */
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

protected:
    IntegralType() = default;
};

// The ten numeric types: eight whole-number types and two floating ones, each a single static
// object.
#define ZINDO_LUBE_NUMERIC_TYPE(Name, Family, C)              \
    class Name : public Family<C>                             \
    {                                                         \
    public:                                                   \
        static const Name& getInstance();                     \
                                                              \
    protected:                                                \
        Name() = default;                                     \
    };

ZINDO_LUBE_NUMERIC_TYPE (Uint8Type, IntegralType, std::uint8_t)
ZINDO_LUBE_NUMERIC_TYPE (Uint16Type, IntegralType, std::uint16_t)
ZINDO_LUBE_NUMERIC_TYPE (Uint32Type, IntegralType, std::uint32_t)
ZINDO_LUBE_NUMERIC_TYPE (Uint64Type, IntegralType, std::uint64_t)
ZINDO_LUBE_NUMERIC_TYPE (Int8Type, IntegralType, std::int8_t)
ZINDO_LUBE_NUMERIC_TYPE (Int16Type, IntegralType, std::int16_t)
ZINDO_LUBE_NUMERIC_TYPE (Int32Type, IntegralType, std::int32_t)
ZINDO_LUBE_NUMERIC_TYPE (Int64Type, IntegralType, std::int64_t)
ZINDO_LUBE_NUMERIC_TYPE (FloatType, NumericType, float)
ZINDO_LUBE_NUMERIC_TYPE (DoubleType, NumericType, double)

#undef ZINDO_LUBE_NUMERIC_TYPE

extern template class NumericType<std::uint8_t>;
extern template class NumericType<std::uint16_t>;
extern template class NumericType<std::uint32_t>;
extern template class NumericType<std::uint64_t>;
extern template class NumericType<std::int8_t>;
extern template class NumericType<std::int16_t>;
extern template class NumericType<std::int32_t>;
extern template class NumericType<std::int64_t>;
extern template class NumericType<float>;
extern template class NumericType<double>;
extern template class IntegralType<std::uint8_t>;
extern template class IntegralType<std::uint16_t>;
extern template class IntegralType<std::uint32_t>;
extern template class IntegralType<std::uint64_t>;
extern template class IntegralType<std::int8_t>;
extern template class IntegralType<std::int16_t>;
extern template class IntegralType<std::int32_t>;
extern template class IntegralType<std::int64_t>;

} // namespace lube
