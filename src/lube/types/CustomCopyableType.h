#pragma once

#include "lube/Type.h"

namespace lube
{

/** Data on the heap, one private copy per value: the payload points to a C owned by the
    value. Copying a value copies the C. */
template <class C>
class CustomCopyableType : public EmptyType
{
public:
    using ValueType = C;

    void copy (const ValueData& source, ValueData& destination) const override
    {
        const auto* held = static_cast<const C*> (source.getPointer());
        destination.setPointer (held != nullptr ? new C (*held) : nullptr);
    }

    void destroy (ValueData& data) const override
    {
        if (data.hasTag (ValueData::pointerTag))
            delete static_cast<C*> (data.getPointer());

        data.clear();
    }

    // Typed access used by lube::Value.
    void create (ValueData& data, const C& value) const { data.setPointer (new C (value)); }

    void assign (ValueData& data, const C& value) const
    {
        if (auto* held = heldBy (data))
            *held = value;
        else
            create (data, value);
    }

    /** The held C when the value's type is of this family, otherwise an empty C. */
    const C& read (const Type& valueType, const ValueData& data) const
    {
        if (dynamic_cast<const CustomCopyableType*> (&valueType) != nullptr)
            if (const auto* held = heldBy (data))
                return *held;

        static const C none {};
        return none;
    }

protected:
    CustomCopyableType() = default;

    static C* heldBy (const ValueData& data) noexcept
    {
        return data.hasTag (ValueData::pointerTag) ? static_cast<C*> (data.getPointer()) : nullptr;
    }
};

} // namespace lube
