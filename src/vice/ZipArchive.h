#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace vice
{

/** Writes a new zip archive, one file per entry (deflate, level 1; entries of 4 GiB and more
    in the zip64 form). The global comment is written when the archive is closed. Any one
    thread at a time. */
class ZipArchiveWriter
{
public:
    /** Creates the archive (an existing file is replaced); when it cannot be created every
        addFile fails. */
    ZipArchiveWriter (const juce::String& archivePath, const juce::String& globalComment);
    ~ZipArchiveWriter();

    /** Entry names are made relative to this folder for files inside it. */
    void setBaseFolder (const juce::File& folder);

    /** Adds the file as one entry named by its path relative to the base folder (its name when
        it lies outside or no base folder is set), under the folder when one is given. False
        when the file is missing or a folder, or reading or writing failed. */
    bool addFile (const juce::File& file);
    bool addFile (const juce::File& file, const juce::String& folder);

    /** Whether the archive was created and is not closed yet. */
    bool isOpen() const noexcept { return archive != nullptr; }

    /** Whether an addFile failed while writing the archive (rather than reading its file): the
        archive is then not whole. */
    bool hasWriteFailed() const noexcept { return writeFailed; }

    /** Writes the comment and the central directory and closes the archive; true when the
        archive is whole (nothing failed while writing it). The destructor closes it otherwise. */
    bool close();

private:
    bool writeFailed = false;
    juce::String archivePath;
    juce::String globalComment;
    void* archive = nullptr;
    juce::File baseFolder;

    JUCE_DECLARE_NON_COPYABLE (ZipArchiveWriter)
};

/** Reads a zip archive entry by entry and extracts the entries into a target folder, checking
    each extracted file's size and CRC-32 against the archive. Entries whose name is absolute,
    holds a ".." part or would pass through a symbolic link are refused (error 4): nothing is
    written or deleted outside the target folder. Any one thread at a time. */
class ZipArchiveReader
{
public:
    /** The reader's answers to getLastError. */
    enum Error : int
    {
        noError = 0,
        cannotOpenArchive = 1,
        cannotReadEntryInfo = 2,
        cannotOpenEntry = 3,
        cannotCreateOutput = 4,
        cannotCloseEntry = 6,
        badArchiveOrMismatch = 7,
        cannotCloseArchive = 8
    };

    explicit ZipArchiveReader (const juce::String& archivePath);
    ~ZipArchiveReader();

    bool open();
    /** True also when nothing was open. */
    bool close();

    int getNumEntries() const;
    juce::String getGlobalComment() const { return globalComment; }
    int getLastError() const noexcept { return lastError; }

    void setFlattenFolders (bool shouldFlatten) { flattenFolders = shouldFlatten; }
    void setTargetFolder (const juce::File& folder) { targetFolder = folder; }

    /** The current entry's stored name ("/" between folders). */
    bool getCurrentEntryName (juce::String& name);

    /** Extracts the current entry and moves to the next: true when another entry follows,
        false at the end of the archive (error 0) or on failure (error set, the archive stays on
        the failed entry). `extracted` receives the path written. */
    bool extractCurrentEntry (juce::File& extracted);

private:
    bool fail (int error);

    juce::String archivePath;
    bool flattenFolders = false;
    juce::File targetFolder;
    juce::String globalComment;
    void* archive = nullptr;
    std::uint64_t numEntries = 0;
    int lastError = noError;

    JUCE_DECLARE_NON_COPYABLE (ZipArchiveReader)
};

/** Whether the file lies below the folder, by their full paths. juce::File::isAChildOf walks up
    one call per level, and an entry name of thousands of levels would exhaust the stack. */
bool isInsideFolder (const juce::File& file, const juce::File& folder);

/** The CRC-32 (zlib's, from 0) of the file's bytes; false when the path is not an existing
    file or cannot be read. */
bool fileCrc32 (const juce::File& file, std::uint32_t& crc);

} // namespace vice
