#pragma once

#include <v8.h>

#include <cstddef>
#include <memory>

namespace maquillage::scriptmemory
{

/** The allocator of the script engine's array buffers, which live outside its heap and so
    outside the heap's bound: it answers null (the script gets a RangeError) once the buffers
    alive would hold more than the cap. Any thread: the engine frees buffers on its own threads. */
std::unique_ptr<v8::ArrayBuffer::Allocator> makeCappedAllocator (std::size_t capBytes);

} // namespace maquillage::scriptmemory
