#pragma once

// Marks a function that runs on the audio thread and must stay real-time safe: no allocation,
// no blocking lock, no logging, no I/O. Place it after the parameter list:
//
//     void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) ZINDO_REALTIME;
//
// Under clang 20 or later it becomes [[clang::nonblocking]], which RealtimeSanitizer
// (-fsanitize=realtime, see the ZINDO_RTSAN build option) checks at run time; under g++ it
// expands to nothing.
#if defined(__clang__) && defined(__clang_major__) && __clang_major__ >= 20
 #define ZINDO_REALTIME [[clang::nonblocking]]
#else
 #define ZINDO_REALTIME
#endif

// Code that the audio thread shares with other threads (a resampler reading a reader, say) is
// marked real-time, so RealtimeSanitizer treats every call of it as real-time. A thread that is
// allowed to wait (a loading or writing thread) calls it inside this scope.
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
  #define ZINDO_HAS_REALTIME_SANITIZER 1
  #include <sanitizer/rtsan_interface.h>
 #endif
#endif

namespace core
{

class NotRealtimeScope
{
public:
    NotRealtimeScope() = default;
    ~NotRealtimeScope() {} // user-provided: a scope object is never an unused variable
    NotRealtimeScope (const NotRealtimeScope&) = delete;
    NotRealtimeScope& operator= (const NotRealtimeScope&) = delete;

private:
#if defined(ZINDO_HAS_REALTIME_SANITIZER)
    __rtsan::ScopedDisabler disabler;
#endif
};

} // namespace core
