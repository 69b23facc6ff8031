#include "machine/MountTable.h"

#include "core/OutsideText.h"

#include <mntent.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace machine
{

namespace
{

/** Kernel and session file systems: nothing a user keeps tracks on. */
constexpr std::array pseudoFileSystems {
    "autofs",     "binfmt_misc", "bpf",     "cgroup",   "cgroup2",   "configfs",       "debugfs",
    "devpts",     "devtmpfs",    "efivarfs", "fusectl", "hugetlbfs", "mqueue",         "nsfs",
    "proc",       "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "squashfs", "sysfs",
    "tracefs",    "fuse.gvfsd-fuse", "fuse.portal", "nfsd",     "rootfs"
};

/** Folders of the system itself; removable media that the desktop mounts below /run/media stay. */
bool isSystemMountPoint (const juce::String& path)
{
    if (path.startsWith ("/run/media/"))
        return false;

    for (const auto* prefix : { "/proc", "/sys", "/dev", "/run", "/snap", "/boot" })
        if (path == prefix || path.startsWith (juce::String (prefix) + "/"))
            return true;

    return false;
}

/** The canonical path of a file or device, or the path itself when it cannot be resolved. */
juce::String realPath (const juce::String& path)
{
    char resolved[PATH_MAX];

    if (::realpath (path.toRawUTF8(), resolved) == nullptr)
        return path;

    return core::utf8OrLatin1Text (resolved);
}

int hexValue (char c)
{
    return juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (static_cast<unsigned char> (c)));
}

/** udev writes the unsafe bytes of a label (a blank, a slash) as \xNN. */
juce::String decodeLabel (const juce::String& name)
{
    juce::MemoryOutputStream bytes;
    const auto* text = name.toRawUTF8();
    const auto length = std::strlen (text);

    for (std::size_t i = 0; i < length; ++i)
    {
        if (text[i] == '\\' && i + 3 < length && text[i + 1] == 'x')
        {
            const auto high = hexValue (text[i + 2]);
            const auto low = hexValue (text[i + 3]);

            if (high >= 0 && low >= 0)
            {
                bytes.writeByte (static_cast<char> (high * 16 + low));
                i += 3;
                continue;
            }
        }

        bytes.writeByte (text[i]);
    }

    return core::utf8OrLatin1Text (bytes.getData(), bytes.getDataSize());
}

class SystemMountTable final : public MountTable
{
public:
    std::vector<Entry> getMounts() const override
    {
        std::vector<Entry> entries;

        auto* table = ::setmntent ("/proc/self/mounts", "r");

        if (table == nullptr)
            return entries;

        mntent buffer {};
        char strings[4096];

        // getmntent_r: the watcher's thread and the message thread may both read the table.
        while (auto* m = ::getmntent_r (table, &buffer, strings, sizeof (strings)))
        {
            const auto fileSystem = core::utf8OrLatin1Text (m->mnt_type);
            const auto mountPoint = core::utf8OrLatin1Text (m->mnt_dir);

            // A file bound over a file (a container's /etc/hosts) is no volume.
            if (isPseudoFileSystem (fileSystem) || isSystemMountPoint (mountPoint) || ! juce::File (mountPoint).isDirectory())
                continue;

            Entry entry { core::utf8OrLatin1Text (m->mnt_fsname), mountPoint, fileSystem };

            // A later mount on the same folder hides the earlier one.
            const auto same = std::find_if (entries.begin(), entries.end(),
                                            [&] (const Entry& e) { return e.mountPoint == mountPoint; });

            if (same != entries.end())
                *same = std::move (entry);
            else
                entries.push_back (std::move (entry));
        }

        ::endmntent (table);
        return entries;
    }

    bool getSpace (const Entry& entry, std::uint64_t& freeBytes, std::uint64_t& totalBytes) const override
    {
        struct statvfs info {};

        if (::statvfs (entry.mountPoint.toRawUTF8(), &info) != 0)
            return false;

        freeBytes = static_cast<std::uint64_t> (info.f_bavail) * info.f_frsize;
        totalBytes = static_cast<std::uint64_t> (info.f_blocks) * info.f_frsize;
        return true;
    }

    juce::String getLabel (const Entry& entry) const override
    {
        if (! entry.device.startsWith ("/dev/"))
            return {};

        const auto device = realPath (entry.device);

        for (const auto& link : juce::RangedDirectoryIterator (juce::File ("/dev/disk/by-label"), false, "*",
                                                               juce::File::findFiles | juce::File::ignoreHiddenFiles))
            if (realPath (link.getFile().getFullPathName()) == device)
                return decodeLabel (link.getFile().getFileName());

        return {};
    }

    bool isRemovable (const Entry& entry) const override
    {
        if (! entry.device.startsWith ("/dev/"))
            return false;

        auto block = juce::File (realPath ("/sys/class/block/" + juce::File (realPath (entry.device)).getFileName()));

        if (! block.isDirectory())
            return false;

        // A partition's removable flag is its disk's.
        if (block.getChildFile ("partition").existsAsFile())
            block = block.getParentDirectory();

        return core::readTextFile (block.getChildFile ("removable"), 64).value_or (juce::String()).trim() == "1";
    }
};

} // namespace

bool isPseudoFileSystem (const juce::String& fileSystem)
{
    for (const auto* name : pseudoFileSystems)
        if (fileSystem == name)
            return true;

    return false;
}

std::shared_ptr<const MountTable> MountTable::getSystemTable()
{
    static const auto table = std::make_shared<const SystemMountTable>();
    return table;
}

} // namespace machine
