#pragma once

#include "lube/Index.h"
#include "lube/Interfaces.h"

#include <cstdint>

namespace lube
{

/** A numeric interval whose two ends are each inclusive or exclusive: the valid values of a
    numeric type, a tempo range. Instances for double and std::int64_t; they differ only in the
    text of their numbers.

    Text form: "]" or "[" before the left value (exclusive or inclusive), the right value
    followed by "[" or "]" (exclusive or inclusive), joined by ", ": "]0, 255[" holds 1 to 254.
    There is no reader for it: deserialize answers false.

    Immutable after construction in practice, so safe to read from any thread. */
template <class T>
class Range : public Serializable
{
public:
    /** One end of the range: its value and whether the value itself lies outside. */
    class Limit : public Serializable
    {
    public:
        Limit (T limitValue, bool isExclusive) noexcept : value (limitValue), exclusive (isExclusive) {}
        Limit (const Limit& other) : core::RefCounted(), Object (other), ObjectInterface(), Serializable(), value (other.value), exclusive (other.exclusive) {}
        Limit& operator= (const Limit& other) noexcept
        {
            value = other.value;
            exclusive = other.exclusive;
            return *this;
        }

        T getValue() const noexcept { return value; }
        bool isExclusive() const noexcept { return exclusive; }

        bool deserialize (TokenStream&) override { return false; }

    protected:
        T value;
        bool exclusive;
    };

    class LeftLimit : public Limit
    {
    public:
        using Limit::Limit;

        /** x is not below the value (inclusive) or above it (exclusive); a NaN passes an
            inclusive limit and fails an exclusive one. */
        bool admits (T x) const noexcept { return this->exclusive ? x > this->value : ! (x < this->value); }

        /** "]" + value when exclusive, "[" + value when inclusive. */
        juce::String serialize() const override;
    };

    class RightLimit : public Limit
    {
    public:
        using Limit::Limit;

        /** x is not above the value (inclusive) or below it (exclusive). */
        bool admits (T x) const noexcept { return this->exclusive ? x < this->value : ! (x > this->value); }

        /** value + "[" when exclusive, value + "]" when inclusive. */
        juce::String serialize() const override;
    };

    /** The empty range: ]0, 0[. */
    Range() noexcept : Range (T {}, true, T {}, true) {}

    Range (T leftValue, bool leftExclusive, T rightValue, bool rightExclusive) noexcept
        : left (leftValue, leftExclusive), right (rightValue, rightExclusive)
    {
    }

    Range (const Range& other) : core::RefCounted(), Object (other), ObjectInterface(), Serializable(), left (other.left), right (other.right) {}

    Range& operator= (const Range& other) noexcept
    {
        left = other.left;
        right = other.right;
        return *this;
    }

    /** Both limits admit x. */
    bool contains (T x) const noexcept { return left.admits (x) && right.admits (x); }

    const LeftLimit& getLeft() const noexcept { return left; }
    const RightLimit& getRight() const noexcept { return right; }

    /** The left limit's text, ", ", the right limit's text. */
    juce::String serialize() const override;
    bool deserialize (TokenStream&) override { return false; }

private:
    LeftLimit left;
    RightLimit right;
};

extern template class Range<double>;
extern template class Range<std::int64_t>;

/** A run of list positions from start (inclusive) to end (exclusive), as an index selection
    hands out its ranges. */
class IndexRange
{
public:
    constexpr IndexRange (Index rangeStart, Index rangeEnd) noexcept : start (rangeStart), end (rangeEnd) {}

    constexpr std::int64_t getStart() const noexcept { return start.getValue(); }
    constexpr std::int64_t getEnd() const noexcept { return end.getValue(); }
    constexpr std::int64_t getLength() const noexcept { return end.getValue() - start.getValue(); }

    constexpr bool operator== (const IndexRange&) const noexcept = default;

    /** As a range of the object model, left exclusive and right inclusive: "]start, end]". */
    Range<std::int64_t> toRange() const noexcept { return { getStart(), true, getEnd(), false }; }
    juce::String serialize() const { return toRange().serialize(); }

private:
    Index start;
    Index end;
};

} // namespace lube
