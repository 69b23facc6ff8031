#pragma once

#include "machine/DisplayableTreeItem.h"
#include "machine/MountTable.h"
#include "machine/PhysicalStorage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace machine
{

/** One mounted volume: its root folder, its space, and how it is shown (label or kind, with its
    root path). A plain value, copied freely, holding the system's answers from when it was made:
    reading it never touches the file system, so a dead network share cannot freeze the thread
    that reads it (the volume watcher asks the system on its own thread, with a time bound).

    Two volumes are the same volume when their identities, the 64-bit hashes of their root
    paths, are equal; 0 marks an empty root. Any thread. */
class Volume : public PhysicalStorage,
              public DisplayableTreeItem
{
public:
    enum class DriveType
    {
        unknown,
        noRootFolder,
        removable,
        fixed,
        remote,
        cdRom,
        ramDisk
    };

    /** What the system answered about a volume. */
    struct Answers
    {
        bool spaceKnown = false; ///< false: the volume could not be asked, or did not answer
        std::uint64_t freeBytes = 0;
        std::uint64_t totalBytes = 0;
        juce::String label;
        bool removable = false;
        bool rootIsFolder = true; ///< false: the mount point is no folder
    };

    /** Asks the system about the entry now, on the calling thread: it blocks as long as the
        volume takes to answer. */
    static Answers ask (const MountTable::Entry& entry, const MountTable& table);

    /** Asks the table at once (ask), on the calling thread. */
    Volume (const MountTable::Entry& entry, std::shared_ptr<const MountTable> table);

    /** A volume with answers given. */
    Volume (const MountTable::Entry& entry, const Answers& answers);

    /** 0 when the volume could not be asked: no dialog, no error. */
    std::uint64_t getFreeSpace() const override;
    std::uint64_t getTotalSize() const override;

    /** The mount point with a trailing "/" ("/media/dj/USB/", "/"). */
    juce::String getRootPath() const;

    /** The translated kind of drive ("Local drive", "Removable drive", ...). */
    juce::String getDescription() const override;

    /** "label (root path)", or "kind (root path)" without a label. */
    juce::String getDisplayName() const override;

    /** An enabled, unticked item: id the low 32 bits of the identity, text the display name. */
    void addToMenu (juce::PopupMenu& menu) const override;

    /** Floppy drives (block devices fd0, fd1, ...) are never listed. */
    bool isFloppy() const;

    DriveType getDriveType() const;
    /** The volume's label as the system answered it; empty without one. */
    const juce::String& getLabel() const noexcept { return answers.label; }

    const juce::File& getRoot() const noexcept { return root; }
    const MountTable::Entry& getEntry() const noexcept { return entry; }
    std::uint64_t getHash() const noexcept { return hash; }

    /** The untranslated text of a drive type; empty for a type without one. */
    static juce::String getDriveTypeText (DriveType type);

private:
    MountTable::Entry entry;
    Answers answers;
    juce::File root;
    std::uint64_t hash = 0;
};

using Volumes = std::vector<Volume>;

} // namespace machine
