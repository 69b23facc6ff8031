#pragma once

#include "lube/Type.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace lube
{

/** Data held in place: a C in the payload with C's tag. Comparable and serialisable. */
template <class C>
class BuiltinType : public EmptyType
{
public:
    using ValueType = C;
    static constexpr std::int32_t tag = ValueData::tagOf<C>();

    void copy (const ValueData& source, ValueData& destination) const override
    {
        destination.set<C> (source.get<C>());
    }

    void destroy (ValueData&) const override {}

    bool isComparable (const ValueData&) const override { return true; }

    bool canCompare (const ValueData& a, const ValueData& b) const override
    {
        return a.hasTag (tag) && b.hasTag (tag);
    }

    int compare (const ValueData& a, const ValueData& b) const override
    {
        const auto x = a.get<C>();
        const auto y = b.get<C>();

        if constexpr (std::is_same_v<C, float>)
        {
            // NaNs are equal to each other and order before every number.
            const bool xNaN = std::isnan (x), yNaN = std::isnan (y);

            if (xNaN || yNaN)
                return xNaN == yNaN ? 0 : (xNaN ? -1 : 1);
        }

        return y > x ? -1 : (x > y ? 1 : 0);
    }

    bool isSerializable (const ValueData&) const override { return true; }

    juce::String serialize (const ValueData& data) const override
    {
        const auto x = data.get<C>();

        if constexpr (std::is_same_v<C, bool>)
            return x ? "true" : "false";
        else if constexpr (sizeof (C) == 1)
            return juce::String (static_cast<int> (x));
        else
            return juce::String (x);
    }

    // Typed access used by lube::Value.
    void create (ValueData& data, C value) const noexcept { data.set<C> (value); }
    void assign (ValueData& data, C value) const noexcept { data.set<C> (value); }

    /** The held C, or C's zero when the storage holds something else. */
    C read (const Type&, const ValueData& data) const noexcept
    {
        return data.hasTag (tag) ? data.get<C>() : C {};
    }

protected:
    BuiltinType() = default;
};

/** A number held in place: adds the numeric capability, display text and search. */
template <class C>
class NumericType : public BuiltinType<C>
{
public:
    bool isNumeric (const ValueData&) const override { return true; }

    double toDouble (const ValueData& data) const override
    {
        return static_cast<double> (data.get<C>());
    }

    /** Integers are truncated toward zero and keep the low bits that fit; a float is rounded. */
    bool fromDouble (ValueData& data, double number) const override
    {
        data.set<C> (fromDoubleValue (number));
        return true;
    }

    bool isPrettyPrintable (const ValueData&) const override { return true; }

    /** The plain text form until number formatters exist. */
    juce::String toString (const ValueData& data) const override { return this->serialize (data); }

    bool isSearchable (const ValueData&) const override { return true; }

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

/** A whole number held in place. */
template <class C>
class IntegralType : public NumericType<C>
{
protected:
    IntegralType() = default;
};

/** A small value class T (an id, an index) held in place as its number C. */
template <class T, class C>
class BuiltinConvertibleType : public BuiltinType<C>
{
public:
    using ValueType = T;

    void create (ValueData& data, T value) const noexcept { data.set<C> (value.getValue()); }
    void assign (ValueData& data, T value) const noexcept { data.set<C> (value.getValue()); }

    T read (const Type&, const ValueData& data) const noexcept
    {
        return data.hasTag (BuiltinType<C>::tag) ? T (data.get<C>()) : T {};
    }

protected:
    BuiltinConvertibleType() = default;
};

} // namespace lube
