#pragma once

#include <atomic>
#include <cstdint>

namespace core
{

class RefCounted;

/** Told when an object it watches is down to its last reference, which is usually the owner's
    own (a cache or a registry), so that it can drop entries nobody else holds. */
class RefCountedOwner
{
public:
    virtual ~RefCountedOwner() = default;

    /** Called on the thread that performed the release which left the count at 1. */
    virtual void lastReferenceLeft (RefCounted* object) = 0;
};

/** Base of every shared object. The count starts at 0; the first Ref takes it to 1, and the
    holder whose release takes it from 1 to 0 deletes the object (the object never deletes
    itself). References may be taken and dropped on any thread, the audio thread included:
    the operations are lock-free and never allocate.

    Derive from it directly or virtually; a class reached through several bases keeps one count
    by deriving virtually. */
class RefCounted
{
public:
    RefCounted() noexcept = default;

    /** A copy is a new object: it has count 0 and no owner. */
    RefCounted (const RefCounted&) noexcept {}
    RefCounted& operator= (const RefCounted&) noexcept { return *this; }

    /** Destroying an object that is still referenced is a bug elsewhere; it is reported on
        standard output and destruction carries on. */
    virtual ~RefCounted();

    void addReference() noexcept;

    /** Drops one reference. True when this was the last one: the caller must then delete the
        object. With an owner set, a release that leaves exactly one reference tells the owner. */
    bool release() noexcept;

    /** Ends a temporary self-reference taken with addReference without deleting or telling the
        owner. Not atomic: only on the thread that owns the object. True when the count reached 0. */
    bool dropReference() noexcept;

    /** Not atomic: only on the thread that owns the object. */
    void setOwner (RefCountedOwner* newOwner) noexcept { owner = newOwner; }
    void clearOwner() noexcept { owner = nullptr; }
    RefCountedOwner* getOwner() const noexcept { return owner; }

    std::int32_t getReferenceCount() const noexcept { return count.load (std::memory_order_acquire); }

private:
    RefCountedOwner* owner = nullptr;
    std::atomic<std::int32_t> count { 0 };
};

} // namespace core
