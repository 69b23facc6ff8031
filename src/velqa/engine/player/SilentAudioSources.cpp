#include "velqa/engine/player/SilentAudioSources.h"

namespace velqa
{

// Function-local statics: built on first use, before any connector can hand them out, and
// never destroyed while a connector could still read them (they hold no state to tear down).
SilentAudioSource& SilentAudioSource::getInstance() noexcept
{
    static SilentAudioSource instance;
    return instance;
}

SilentPositionableAudioSource& SilentPositionableAudioSource::getInstance() noexcept
{
    static SilentPositionableAudioSource instance;
    return instance;
}

SilentReversibleAudioSource& SilentReversibleAudioSource::getInstance() noexcept
{
    static SilentReversibleAudioSource instance;
    return instance;
}

} // namespace velqa
