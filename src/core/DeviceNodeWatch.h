#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace core
{

/** Tells the message thread when the system makes, removes or hands over (its permissions
    change) a device node of a folder whose name begins with one of the prefixes: a plugged or
    unplugged card or controller. Read through inotify on the message thread's own event loop,
    so that nothing wakes while no device comes or goes.

    A folder that does not exist yet is waited for in its parent (the system makes /dev/snd
    with the first sound card); when it appears, or goes, that is told as well.

    Made, used and deleted on the message thread (the message manager must exist). Without
    inotify isWatching is false and nothing is ever told: the owner then looks on its own
    timer. Not copyable. */
class DeviceNodeWatch
{
public:
    DeviceNodeWatch (const juce::File& folder, const juce::StringArray& prefixes, std::function<void()> changed);
    ~DeviceNodeWatch();

    /** Whether changes are told. */
    bool isWatching() const noexcept { return fd >= 0; }

private:
    void watchFolderOrParent();
    void readEvents();

    const juce::File folder;
    const juce::StringArray prefixes;
    std::function<void()> changed;
    int fd = -1;
    int folderWatch = -1;
    int parentWatch = -1;

    JUCE_DECLARE_NON_COPYABLE (DeviceNodeWatch)
};

} // namespace core
