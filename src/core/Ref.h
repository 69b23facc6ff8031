#pragma once

#include "core/RefCounted.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace core
{

/** A smart reference to an object derived (directly or virtually) from RefCounted. One pointer
    wide; null allowed. The last Ref to let go deletes the object through its virtual destructor.

    Copying takes a reference, so a Ref passed by value keeps its object alive for the call.
    Taking and dropping references never allocates or locks, but the final release runs the
    destructor: on the audio thread, hold objects whose last reference is dropped elsewhere. */
template <class T>
class Ref
{
public:
    using ElementType = T;

    Ref() noexcept = default;
    Ref (std::nullptr_t) noexcept {}

    Ref (T* object) noexcept : pointer (object) { acquire (pointer); }

    Ref (const Ref& other) noexcept : pointer (other.pointer) { acquire (pointer); }

    template <class U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref (const Ref<U>& other) noexcept : pointer (other.get())
    {
        acquire (pointer);
    }

    Ref (Ref&& other) noexcept : pointer (std::exchange (other.pointer, nullptr)) {}

    ~Ref() { releaseAndDelete (pointer); }

    /** Takes the new reference before dropping the old one, so assigning a Ref to itself, or an
        object kept alive only by the old reference, is safe. */
    Ref& operator= (T* object) noexcept
    {
        acquire (object);
        auto* previous = std::exchange (pointer, object);
        releaseAndDelete (previous);
        return *this;
    }

    Ref& operator= (const Ref& other) noexcept { return *this = other.pointer; }

    template <class U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref& operator= (const Ref<U>& other) noexcept
    {
        return *this = static_cast<T*> (other.get());
    }

    Ref& operator= (Ref&& other) noexcept
    {
        if (this != &other)
        {
            auto* previous = std::exchange (pointer, std::exchange (other.pointer, nullptr));
            releaseAndDelete (previous);
        }
        return *this;
    }

    /** Drops the reference now and leaves this Ref null. */
    void reset() noexcept { releaseAndDelete (std::exchange (pointer, nullptr)); }

    T* get() const noexcept { return pointer; }
    T* operator->() const noexcept { return pointer; }
    T& operator*() const noexcept { return *pointer; }
    explicit operator bool() const noexcept { return pointer != nullptr; }

    friend bool operator== (const Ref& a, const Ref& b) noexcept { return a.pointer == b.pointer; }
    friend bool operator== (const Ref& a, const T* b) noexcept { return a.pointer == b; }
    friend bool operator== (const Ref& a, std::nullptr_t) noexcept { return a.pointer == nullptr; }
    friend auto operator<=> (const Ref& a, const Ref& b) noexcept { return std::compare_three_way() (a.pointer, b.pointer); }

private:
    // The implicit conversion to RefCounted* reaches the count through a virtual base as well
    // as a direct one; delete goes through the most-derived object's virtual destructor.
    static void acquire (T* object) noexcept
    {
        if (object != nullptr)
            static_cast<RefCounted*> (object)->addReference();
    }

    static void releaseAndDelete (T* object) noexcept
    {
        if (object != nullptr && static_cast<RefCounted*> (object)->release())
            delete object;
    }

    T* pointer = nullptr;
};

} // namespace core

template <class T>
struct std::hash<core::Ref<T>>
{
    std::size_t operator() (const core::Ref<T>& r) const noexcept { return std::hash<T*>() (r.get()); }
};
