#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace settings
{

/** The entries of one settings file in memory, and the file's reading and writing.

    The file is XML: root "PROPERTIES", one "VALUE" element with "name" and "val" per entry,
    UTF-8. It is read only through the program's safe XML reader; a value that an earlier
    writer stored as a child element (an XML text such as a layout) reads back as that
    element's text. Writing builds a temporary file beside the target and renames it over it,
    so a failed write leaves the old file whole, and every value is written as plain text.

    A file that is missing leaves the entries empty; one that cannot be read leaves them empty
    too, and wasUnreadable() says so, so that the caller can keep it aside before writing
    (setDamagedFileAside). Message thread only (or one thread at a time); saveInBackground's
    thread of its own only writes the file. */
class SettingsStore : public juce::PropertySet
{
public:
    explicit SettingsStore (const juce::File& file);

    const juce::File& getFile() const noexcept { return file; }

    /** Reads the file again, replacing the entries. Answers whether the file was read; a
        missing file counts as read (no entries). */
    bool reload();

    ~SettingsStore() override;

    /** Writes every entry, after the writes handed to the store's thread. Answers whether the
        file was written. */
    bool save();

    /** Writes when an entry changed since the last read or write (or the last write failed). */
    bool saveIfNeeded() { return ! needsToBeSaved() || save(); }

    /** Writes every entry as save() does, but the file's writing on a thread of the store's: its
        sync to the disk, which a busy disk can make last a long while, does not hold the caller.
        The entries as they are now are written; they count as written unless that write fails,
        and then needsToBeSaved() says so again. Writes go to the file in the order handed over. */
    void saveInBackground();

    /** saveInBackground when an entry changed since the last read or write (or the last write
        failed). */
    void saveInBackgroundIfNeeded()
    {
        if (needsToBeSaved())
            saveInBackground();
    }

    /** Waits until the writes handed to the store's thread are done. Answers whether the last of
        them wrote the file (true when none was handed over). */
    bool waitForWrites() const;

    bool needsToBeSaved() const noexcept;
    bool wasUnreadable() const noexcept { return unreadable; }
    const juce::String& getReadError() const noexcept { return readError; }

    /** The entries of a settings file's bytes, or nothing when the safe reader refuses them or
        the root is not "PROPERTIES". */
    static std::optional<juce::StringPairArray> parse (const void* data, std::size_t size, juce::String* error = nullptr);

    /** The whole entries that the bytes of a damaged settings file still hold, each read on its
        own through the safe reader: an entry cut short, without a name or a value, or whose text
        is not UTF-8 is left out, and the entries around it are kept. */
    static juce::StringPairArray salvage (const void* data, std::size_t size);

    /** After a read that failed: copies the file, byte for byte, beside it as
        "<name>.corrupt-<yyyymmdd-hhmmss>", then takes every entry salvage() finds in it (a file
        above the size bound gives none). Answers whether the copy was made. */
    bool setDamagedFileAside();

    /** The copy setDamagedFileAside made; a nonexistent file when none was made. */
    const juce::File& getCorruptCopy() const noexcept { return corruptCopy; }

    /** How many entries setDamagedFileAside took from the damaged file. */
    int getRecoveredEntryCount() const noexcept { return recoveredEntries; }

    /** The largest settings file that is read; a larger one counts as damaged. */
    static constexpr std::size_t maximumFileBytes = 16 * 1024 * 1024;

protected:
    void propertyChanged() override { needsWriting = true; }

private:
    class Writer;

    /** The file's text for the entries as they are now. */
    juce::String getText();

    /** Writes the text beside the file, syncs it, renames it over the file and syncs the folder. */
    static bool writeText (const juce::File& file, const juce::String& text);

    juce::File file;
    std::unique_ptr<Writer> writer;
    bool needsWriting = false;
    bool unreadable = false;
    juce::String readError;
    juce::File corruptCopy;
    int recoveredEntries = 0;
};

} // namespace settings
