#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace machine
{

/** What the system knows about its mounted volumes: the layer between the volume watcher and
    the platform. The system's own table reads the mount table of the process
    (/proc/self/mounts), statvfs, /dev/disk/by-label and sysfs; tests put in a table of their
    own.

    Implementations are called from the watcher's thread and the message thread at once, so
    every operation must be thread-safe. */
class MountTable
{
public:
    /** One mounted file system. */
    struct Entry
    {
        juce::String device;     ///< "/dev/sdb1", "server:/export", "tmpfs"
        juce::String mountPoint; ///< "/media/dj/USB"
        juce::String fileSystem; ///< "ext4", "vfat", "nfs4", ...
    };

    virtual ~MountTable() = default;

    /** The mounted volumes a user can keep music on, in the table's order: pseudo and system
        file systems (proc, sysfs, cgroups, devices, snaps, ...) are left out. */
    virtual std::vector<Entry> getMounts() const = 0;

    /** Bytes available to the caller and bytes in all; false when the volume cannot be asked
        (a lost network share, an empty drive). */
    virtual bool getSpace (const Entry& entry, std::uint64_t& freeBytes, std::uint64_t& totalBytes) const = 0;

    /** The volume's label, or empty when it has none or it cannot be read. */
    virtual juce::String getLabel (const Entry& entry) const = 0;

    /** Whether the volume's disk is a removable medium (a USB stick, a card). */
    virtual bool isRemovable (const Entry& entry) const = 0;

    /** The table of this computer, shared. */
    static std::shared_ptr<const MountTable> getSystemTable();
};

/** Whether a file system type is one that no user keeps files on (proc, sysfs, cgroup2, ...). */
bool isPseudoFileSystem (const juce::String& fileSystem);

} // namespace machine
