// Compiled without RTTI: the class derives from a V8 interface, and libnode exports no type
// information for V8's classes.
#include "maquillage/ScriptMemory.h"

#include <atomic>

namespace maquillage::scriptmemory
{

namespace
{
class CappedAllocator final : public v8::ArrayBuffer::Allocator
{
public:
    explicit CappedAllocator (std::size_t capBytes) : cap (capBytes), inner (NewDefaultAllocator()) {}

    void* Allocate (std::size_t length) override
    {
        return reserve (length) ? keepOrRelease (inner->Allocate (length), length) : nullptr;
    }

    void* AllocateUninitialized (std::size_t length) override
    {
        return reserve (length) ? keepOrRelease (inner->AllocateUninitialized (length), length) : nullptr;
    }

    void Free (void* data, std::size_t length) override
    {
        inner->Free (data, length);
        used.fetch_sub (length, std::memory_order_relaxed);
    }

private:
    bool reserve (std::size_t length)
    {
        auto current = used.load (std::memory_order_relaxed);

        do
        {
            if (length > cap || current > cap - length)
                return false;
        } while (! used.compare_exchange_weak (current, current + length, std::memory_order_relaxed));

        return true;
    }

    void* keepOrRelease (void* data, std::size_t length)
    {
        if (data == nullptr)
            used.fetch_sub (length, std::memory_order_relaxed);

        return data;
    }

    const std::size_t cap;
    std::unique_ptr<v8::ArrayBuffer::Allocator> inner;
    std::atomic<std::size_t> used { 0 };
};
} // namespace

std::unique_ptr<v8::ArrayBuffer::Allocator> makeCappedAllocator (std::size_t capBytes)
{
    return std::make_unique<CappedAllocator> (capBytes);
}

} // namespace maquillage::scriptmemory
