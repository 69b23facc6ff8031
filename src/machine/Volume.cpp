#include "machine/Volume.h"

namespace machine
{

namespace
{

bool isOneOf (const juce::String& text, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
        if (text == name)
            return true;

    return false;
}

} // namespace

Volume::Answers Volume::ask (const MountTable::Entry& entry, const MountTable& table)
{
    Answers answers;
    answers.spaceKnown = table.getSpace (entry, answers.freeBytes, answers.totalBytes);

    if (! answers.spaceKnown)
        answers.freeBytes = answers.totalBytes = 0;

    answers.label = table.getLabel (entry);
    answers.removable = table.isRemovable (entry);
    answers.rootIsFolder = entry.mountPoint.isNotEmpty() && juce::File (entry.mountPoint).isDirectory();
    return answers;
}

Volume::Volume (const MountTable::Entry& mountEntry, std::shared_ptr<const MountTable> mountTable)
    : Volume (mountEntry, mountTable != nullptr ? ask (mountEntry, *mountTable) : Answers {})
{
}

Volume::Volume (const MountTable::Entry& mountEntry, const Answers& given) : entry (mountEntry), answers (given)
{
    if (entry.mountPoint.isNotEmpty())
    {
        root = juce::File (entry.mountPoint);
        hash = static_cast<std::uint64_t> (root.getFullPathName().hashCode64());
    }
}

std::uint64_t Volume::getFreeSpace() const
{
    return answers.freeBytes;
}

std::uint64_t Volume::getTotalSize() const
{
    return answers.totalBytes;
}

juce::String Volume::getRootPath() const
{
    const auto path = root.getFullPathName();
    return path.endsWithChar ('/') ? path : path + "/";
}

Volume::DriveType Volume::getDriveType() const
{
    const auto fileSystem = entry.fileSystem.toLowerCase();

    if (entry.mountPoint.isEmpty() || ! answers.rootIsFolder)
        return DriveType::noRootFolder;

    if (fileSystem.isEmpty())
        return DriveType::unknown;

    if (isOneOf (fileSystem, { "nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "afs" }))
        return DriveType::remote;

    if (isOneOf (fileSystem, { "iso9660", "udf" }))
        return DriveType::cdRom;

    if (isOneOf (fileSystem, { "tmpfs", "ramfs" }))
        return DriveType::ramDisk;

    if (answers.removable)
        return DriveType::removable;

    return DriveType::fixed;
}

juce::String Volume::getDriveTypeText (DriveType type)
{
    switch (type)
    {
        case DriveType::unknown: return "Unknown drive";
        case DriveType::noRootFolder: return "Invalid path";
        case DriveType::removable: return "Removable drive";
        case DriveType::fixed: return "Local drive";
        case DriveType::remote: return "Remote drive";
        case DriveType::cdRom: return "CD-ROM drive";
        case DriveType::ramDisk: return "RAM disk";
    }

    return {};
}

juce::String Volume::getDescription() const
{
    const auto text = getDriveTypeText (getDriveType());
    return text.isEmpty() ? text : juce::translate (text);
}

juce::String Volume::getDisplayName() const
{
    return (answers.label.isNotEmpty() ? answers.label : getDescription()) + " (" + getRootPath() + ")";
}

void Volume::addToMenu (juce::PopupMenu& menu) const
{
    menu.addItem (static_cast<int> (static_cast<std::uint32_t> (hash & 0xffffffffu)), getDisplayName(), true, false);
}

bool Volume::isFloppy() const
{
    // The kernel names floppy block devices fd0, fd1, ... (/sys/block/fd*).
    const auto name = juce::File (entry.device).getFileName();
    return entry.device.startsWith ("/dev/") && name.startsWith ("fd") && name.length() > 2
           && name.substring (2).containsOnly ("0123456789");
}

} // namespace machine
