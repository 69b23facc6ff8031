#pragma once

#include "core/RefCounted.h"
#include "lube/Type.h"

#include <memory>

namespace lube
{

/** Data on the heap shared between copies: the payload points to a reference-counted holder
    of a C; copying a value adds a reference, destroying one drops it, and the last one deletes
    the C. */
template <class C>
class SharedPointerType : public EmptyType
{
public:
    class Holder : public core::RefCounted
    {
    public:
        explicit Holder (std::unique_ptr<C> object) noexcept : held (std::move (object)) {}
        C* get() const noexcept { return held.get(); }

    private:
        std::unique_ptr<C> held;
    };

    void copy (const ValueData& source, ValueData& destination) const override
    {
        auto* holder = holderOf (source);

        if (holder != nullptr)
            holder->addReference();

        destination.setPointer (holder);
    }

    void destroy (ValueData& data) const override
    {
        if (auto* holder = holderOf (data); holder != nullptr && holder->release())
            delete holder;

        data.clear();
    }

    // Typed access used by lube::Value: the value takes ownership of the object.
    void create (ValueData& data, std::unique_ptr<C> object) const
    {
        Holder* holder = nullptr;

        if (object != nullptr)
        {
            holder = new Holder (std::move (object));
            holder->addReference();
        }

        data.setPointer (holder);
    }

    void assign (ValueData& data, std::unique_ptr<C> object) const
    {
        destroy (data);
        create (data, std::move (object));
    }

    /** The shared object (not owned by the caller), or null. */
    C* read (const Type& valueType, const ValueData& data) const noexcept
    {
        if (dynamic_cast<const SharedPointerType*> (&valueType) == nullptr)
            return nullptr;

        auto* holder = holderOf (data);
        return holder != nullptr ? holder->get() : nullptr;
    }

protected:
    SharedPointerType() = default;

    static Holder* holderOf (const ValueData& data) noexcept
    {
        return data.hasTag (ValueData::pointerTag) ? static_cast<Holder*> (data.getPointer()) : nullptr;
    }
};

} // namespace lube
