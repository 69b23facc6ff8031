#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** A receiver of one value that some engine part sets from its own thread (the timecode
    quality from the audio thread, for instance): set must be real-time safe. */
template <typename Type>
class SettableValue
{
public:
    virtual ~SettableValue() = default;

    /** Any thread, the audio thread included: no allocation, lock or message. */
    virtual void set (Type value) noexcept ZINDO_REALTIME = 0;
};

} // namespace velqa
