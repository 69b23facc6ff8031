#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace lube
{

/** The sixteen bytes of a value's storage: a tag saying which payload member is in use and an
    eight-byte payload. Only the value's type object (or a typed accessor that knows the type)
    interprets it. Plain data: copying it copies the bits, never what a pointer owns. */
class ValueData
{
public:
    enum Tag : std::int32_t
    {
        emptyTag = 0,
        pointerTag = 1,
        boolTag = 2,
        uint8Tag = 3,
        uint16Tag = 4,
        uint32Tag = 5,
        uint64Tag = 6,
        int8Tag = 7,
        int16Tag = 8,
        int32Tag = 9,
        int64Tag = 10,
        floatTag = 11,
        doubleTag = 12
    };

    /** The tag of a payload type held in place. */
    template <class C>
    static constexpr std::int32_t tagOf() noexcept
    {
        if constexpr (std::is_same_v<C, bool>) return boolTag;
        else if constexpr (std::is_same_v<C, std::uint8_t>) return uint8Tag;
        else if constexpr (std::is_same_v<C, std::uint16_t>) return uint16Tag;
        else if constexpr (std::is_same_v<C, std::uint32_t>) return uint32Tag;
        else if constexpr (std::is_same_v<C, std::uint64_t>) return uint64Tag;
        else if constexpr (std::is_same_v<C, std::int8_t>) return int8Tag;
        else if constexpr (std::is_same_v<C, std::int16_t>) return int16Tag;
        else if constexpr (std::is_same_v<C, std::int32_t>) return int32Tag;
        else if constexpr (std::is_same_v<C, std::int64_t>) return int64Tag;
        else if constexpr (std::is_same_v<C, float>) return floatTag;
        else if constexpr (std::is_same_v<C, double>) return doubleTag;
        else static_assert (sizeof (C) == 0, "not a payload type held in place");
    }

    constexpr ValueData() noexcept = default;

    std::int32_t getTag() const noexcept { return tag; }
    bool hasTag (std::int32_t t) const noexcept { return tag == t; }
    bool isEmpty() const noexcept { return tag == emptyTag; }

    /** Tag 0; the payload is left as it is. */
    void clear() noexcept { tag = emptyTag; }

    /** Writes the tag of C and the payload. */
    template <class C>
    void set (C value) noexcept
    {
        tag = tagOf<C>();
        member<C>() = value;
    }

    /** Reads the payload as C without looking at the tag. */
    template <class C>
    C get() const noexcept
    {
        return const_cast<ValueData*> (this)->member<C>();
    }

    void setPointer (void* p) noexcept
    {
        tag = pointerTag;
        payload.pointer = p;
    }

    void* getPointer() const noexcept { return payload.pointer; }

    /** What makes two storages the same thing when their type cannot compare contents: nothing
        for an empty storage, the heap object for a pointer, the payload's own address
        otherwise (so distinct values are distinct). */
    std::intptr_t getIdentityKey() const noexcept
    {
        if (tag == emptyTag)
            return 0;

        if (tag == pointerTag)
            return reinterpret_cast<std::intptr_t> (payload.pointer);

        return reinterpret_cast<std::intptr_t> (&payload);
    }

    void swap (ValueData& other) noexcept
    {
        std::swap (tag, other.tag);
        std::swap (payload, other.payload);
    }

private:
    template <class C>
    C& member() noexcept
    {
        if constexpr (std::is_same_v<C, bool>) return payload.b;
        else if constexpr (std::is_same_v<C, std::uint8_t>) return payload.u8;
        else if constexpr (std::is_same_v<C, std::uint16_t>) return payload.u16;
        else if constexpr (std::is_same_v<C, std::uint32_t>) return payload.u32;
        else if constexpr (std::is_same_v<C, std::uint64_t>) return payload.u64;
        else if constexpr (std::is_same_v<C, std::int8_t>) return payload.i8;
        else if constexpr (std::is_same_v<C, std::int16_t>) return payload.i16;
        else if constexpr (std::is_same_v<C, std::int32_t>) return payload.i32;
        else if constexpr (std::is_same_v<C, std::int64_t>) return payload.i64;
        else if constexpr (std::is_same_v<C, float>) return payload.f32;
        else if constexpr (std::is_same_v<C, double>) return payload.f64;
        else static_assert (sizeof (C) == 0, "not a payload type held in place");
    }

    union Payload
    {
        void* pointer;
        bool b;
        std::uint8_t u8;
        std::uint16_t u16;
        std::uint32_t u32;
        std::uint64_t u64;
        std::int8_t i8;
        std::int16_t i16;
        std::int32_t i32;
        std::int64_t i64;
        float f32;
        double f64;
    };

    std::int32_t tag = emptyTag;
    alignas (8) Payload payload { nullptr };
};

static_assert (sizeof (ValueData) == 16);

} // namespace lube
