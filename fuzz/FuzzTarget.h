#pragma once

// Every target defines its entry with ZINDO_FUZZ_TARGET. In the fuzzing build (ZINDO_FUZZ=ON,
// clang with libFuzzer) the entry is libFuzzer's LLVMFuzzerTestOneInput; the ordinary test
// build compiles the same source under a name of its own (ZINDO_FUZZ_ENTRY) and replays the
// target's regression corpus through it.

#include <cstddef>
#include <cstdint>

#ifndef ZINDO_FUZZ_ENTRY
 #define ZINDO_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

#define ZINDO_FUZZ_TARGET extern "C" int ZINDO_FUZZ_ENTRY (const std::uint8_t* data, std::size_t size)

namespace zindo::fuzz
{

/** Keeps the optimiser from dropping a computed result. */
template <typename T>
inline void keep (const T& value)
{
    asm volatile ("" : : "r,m"(value) : "memory");
}

} // namespace zindo::fuzz
