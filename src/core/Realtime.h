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
