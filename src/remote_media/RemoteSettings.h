#pragma once

#include <juce_core/juce_core.h>

namespace remote_media
{

/** The online services' settings. So far it holds nothing: it exists so that the program can
    create it at start-up and delete it in its shutdown order.

    Process-wide: created on first use under a lock of its own, at most once per process. Not
    copyable. */
class RemoteSettings
{
public:
    /** The instance; null while it is being built and for good after deleteInstance. Any
        thread. */
    static RemoteSettings* getInstance();

    /** Deletes the instance under the lock of its creation. Message thread, in the shutdown
        order. */
    static void deleteInstance();

    ~RemoteSettings();

private:
    RemoteSettings();

    JUCE_DECLARE_NON_COPYABLE (RemoteSettings)
};

} // namespace remote_media
