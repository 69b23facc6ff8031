#pragma once

#include <charconv>
#include <cmath>

#include "lube/Type.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace lube
{

/** The shortest text that reads back as exactly the same number: plain decimals (the value
    scanner has no exponent), at most 17 significant digits for a double and 9 for a float, "-0"
    for negative zero, and "nan", "inf" and "-inf" for the values that are not finite. */
template <class F>
juce::String floatingValueText (F number)
{
    if (std::isnan (number))
        return "nan";

    if (std::isinf (number))
        return number < 0 ? "-inf" : "inf";

    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), number, std::chars_format::fixed);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}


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
        else if constexpr (std::is_same_v<C, double>)
        {
            // A NaN equal to everything would break the strict weak ordering that sorting
            // needs: NaNs equal each other only and order after every number.
            const bool xNaN = std::isnan (x), yNaN = std::isnan (y);

            if (xNaN || yNaN)
                return xNaN == yNaN ? 0 : (xNaN ? 1 : -1);
        }

        return y > x ? -1 : (x > y ? 1 : 0);
    }

    bool isSerializable (const ValueData&) const override { return true; }

    juce::String serialize (const ValueData& data) const override
    {
        const auto x = data.get<C>();

        if constexpr (std::is_same_v<C, bool>)
            return x ? "true" : "false";
        else if constexpr (std::is_floating_point_v<C>)
            return floatingValueText (x);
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
