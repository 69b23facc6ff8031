#include "core/DeviceNodeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace core
{

namespace
{
constexpr std::uint32_t entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB;
constexpr std::uint32_t folderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
} // namespace

DeviceNodeWatch::DeviceNodeWatch (const juce::File& folderToWatch, const juce::StringArray& namePrefixes, std::function<void()> onChange)
    : folder (folderToWatch), prefixes (namePrefixes), changed (std::move (onChange))
{
    // The message loop reads the events: without one nothing could be told.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    fd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

    if (fd < 0)
        return;

    watchFolderOrParent();

    if (folderWatch < 0 && parentWatch < 0)
    {
        ::close (fd);
        fd = -1;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (fd, [this] (int) { readEvents(); });
}

DeviceNodeWatch::~DeviceNodeWatch()
{
    if (fd < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (fd);
    ::close (fd);
}

void DeviceNodeWatch::watchFolderOrParent()
{
    const auto path = folder.getFullPathName();
    folderWatch = ::inotify_add_watch (fd, path.toRawUTF8(), entryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);

    if (folderWatch >= 0)
    {
        if (parentWatch >= 0)
            ::inotify_rm_watch (fd, parentWatch);
        parentWatch = -1;
        return;
    }

    if (parentWatch < 0)
        parentWatch = ::inotify_add_watch (fd, folder.getParentDirectory().getFullPathName().toRawUTF8(),
                                           IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
}

void DeviceNodeWatch::readEvents()
{
    alignas (inotify_event) char buffer[4096];
    bool told = false;

    for (;;)
    {
        const auto length = ::read (fd, buffer, sizeof (buffer));

        if (length <= 0)
            break;

        for (ssize_t at = 0; at < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
            at += static_cast<ssize_t> (sizeof (inotify_event) + event->len);
            // The entry's name as the kernel gives it: bytes, compared as bytes (a node's name
            // need not be UTF-8).
            const char* name = event->len > 0 ? event->name : "";

            if ((event->mask & IN_Q_OVERFLOW) != 0)
            {
                told = true;
            }
            else if (event->wd == folderWatch && folderWatch >= 0)
            {
                if ((event->mask & folderGone) != 0)
                {
                    // The folder went (the last card with it): its parent is watched again.
                    folderWatch = -1;
                    told = true;
                }
                else
                {
                    for (const auto& prefix : prefixes)
                        told = told || std::strncmp (name, prefix.toRawUTF8(), prefix.getNumBytesAsUTF8()) == 0;
                }
            }
            else if (event->wd == parentWatch && parentWatch >= 0 && std::strcmp (name, folder.getFileName().toRawUTF8()) == 0)
            {
                told = true;
            }
        }
    }

    if (folderWatch < 0)
        watchFolderOrParent();

    if (told && changed != nullptr)
        changed();
}

} // namespace core
