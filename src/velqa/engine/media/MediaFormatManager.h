#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** Knows the audio and video formats the decks can read and opens readers for them.

    So far only its lifetime exists: the decoders come with the media reading. Program-wide:
    created on first use under a lock of its own, deleted at shutdown under the same lock and
    not created again afterwards. Message thread. Not copyable. */
class MediaFormatManager
{
public:
    /** Null while the calling thread creates it and for good once deleteInstance ran. */
    static MediaFormatManager* getInstance();
    static MediaFormatManager* getInstanceWithoutCreating() noexcept;

    /** Clears the pointer first, then deletes. */
    static void deleteInstance();

    ~MediaFormatManager();

private:
    MediaFormatManager() = default;

    JUCE_DECLARE_NON_COPYABLE (MediaFormatManager)
};

} // namespace velqa
