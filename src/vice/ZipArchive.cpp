#include "vice/ZipArchive.h"

#include "core/OutsideText.h"
#include "vice/Explorer.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace vice
{

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    const auto base = folder.getFullPathName();
    const auto path = file.getFullPathName();
    if (base.isEmpty() || ! path.startsWith (base))
        return false;
    if (base.endsWithChar ('/'))
        return path.length() > base.length();
    return path.length() > base.length() + 1 && path[base.length()] == '/';
}

namespace
{
constexpr int blockSize = 16384;

zipFile asZip (void* handle) { return static_cast<zipFile> (handle); }
unzFile asUnzip (void* handle) { return static_cast<unzFile> (handle); }

/** The entry's name split into its parts ("/" and "\" both separate them; empty and "." parts
    dropped); false for a name that is absolute or climbs out of the target with "..". */
bool safeParts (const juce::String& name, juce::StringArray& parts)
{
    if (name.startsWithChar ('/') || name.startsWithChar ('\\')
        || (name.length() >= 2 && juce::CharacterFunctions::isLetter (name[0]) && name[1] == ':'))
        return false;

    parts.clear();

    for (const auto& part : juce::StringArray::fromTokens (name.replaceCharacter ('\\', '/'), "/", ""))
    {
        if (part.isEmpty() || part == ".")
            continue;

        if (part == "..")
            return false;

        parts.add (part);
    }

    return ! parts.isEmpty();
}

bool isSymbolicLink (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

/** Removes whatever is at the path without following a link: a link is removed itself, a
    folder with its contents (links inside it are removed, not followed). */
bool removeWithoutFollowing (const juce::File& file)
{
    if (isSymbolicLink (file))
        return ::unlink (file.getFullPathName().toRawUTF8()) == 0;

    if (file.isDirectory())
        return file.deleteRecursively (false);

    return file.deleteFile();
}
} // namespace

//==============================================================================
ZipArchiveWriter::ZipArchiveWriter (const juce::String& path, const juce::String& comment)
    : archivePath (path), globalComment (comment)
{
    archive = zipOpen64 (archivePath.toRawUTF8(), APPEND_STATUS_CREATE);
}

ZipArchiveWriter::~ZipArchiveWriter()
{
    close();
}

bool ZipArchiveWriter::close()
{
    if (archive == nullptr)
        return false;

    const bool closed = zipClose (asZip (archive), globalComment.toRawUTF8()) == ZIP_OK;
    archive = nullptr;
    return closed && ! writeFailed;
}

void ZipArchiveWriter::setBaseFolder (const juce::File& folder)
{
    baseFolder = folder;
}

bool ZipArchiveWriter::addFile (const juce::File& file)
{
    return addFile (file, {});
}

bool ZipArchiveWriter::addFile (const juce::File& file, const juce::String& folder)
{
    if (archive == nullptr || ! pathExists (file.getFullPathName(), true))
        return false;

    zip_fileinfo info {};
    const auto modified = file.getLastModificationTime();
    info.tmz_date.tm_sec = static_cast<uInt> (modified.getSeconds());
    info.tmz_date.tm_min = static_cast<uInt> (modified.getMinutes());
    info.tmz_date.tm_hour = static_cast<uInt> (modified.getHours());
    info.tmz_date.tm_mday = static_cast<uInt> (modified.getDayOfMonth());
    info.tmz_date.tm_mon = static_cast<uInt> (modified.getMonth());
    info.tmz_date.tm_year = static_cast<uInt> (modified.getYear());

    // A name relative to a base folder the file is not inside would start with "..", which
    // unpacks outside the target folder: such a file is named by its file name.
    auto name = baseFolder != juce::File() && isInsideFolder (file, baseFolder) ? file.getRelativePathFrom (baseFolder)
                                                                         : file.getFileName();

    if (folder.isNotEmpty())
        name = folder + "/" + name;

    name = name.replaceCharacter ('\\', '/');

    const int zip64 = file.getSize() >= 0xffffffffLL ? 1 : 0;

    // The file is opened first, so that one that cannot be read leaves no empty entry behind.
    juce::FileInputStream input (file);

    if (! input.openedOk())
        return false;

    if (zipOpenNewFileInZip64 (asZip (archive), name.toRawUTF8(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                               zip64)
        != ZIP_OK)
    {
        writeFailed = true;
        return false;
    }

    std::vector<char> block (blockSize);
    bool written = true;

    for (;;)
    {
        const auto read = input.read (block.data(), blockSize);

        if (read <= 0)
            break;

        if (zipWriteInFileInZip (asZip (archive), block.data(), static_cast<unsigned> (read)) != ZIP_OK)
        {
            written = false;
            break;
        }
    }

    const bool closed = zipCloseFileInZip (asZip (archive)) == ZIP_OK;

    if (! closed || ! written)
        writeFailed = true;

    return closed && written && ! input.failedToOpen() && input.isExhausted();
}

//==============================================================================
ZipArchiveReader::ZipArchiveReader (const juce::String& path) : archivePath (path)
{
    open();
}

ZipArchiveReader::~ZipArchiveReader()
{
    close();
}

bool ZipArchiveReader::fail (int error)
{
    lastError = error;
    return false;
}

bool ZipArchiveReader::open()
{
    close();
    lastError = noError;

    archive = unzOpen64 (archivePath.toRawUTF8());

    if (archive == nullptr)
        return fail (cannotOpenArchive);

    unz_global_info64 global {};

    if (unzGetGlobalInfo64 (asUnzip (archive), &global) != UNZ_OK || unzGoToFirstFile (asUnzip (archive)) != UNZ_OK)
    {
        const bool closed = close();
        return fail (closed ? badArchiveOrMismatch : cannotCloseArchive);
    }

    numEntries = global.number_entry;

    // The comment is at most 65535 bytes (its size is a 16-bit field).
    std::vector<char> comment (static_cast<std::size_t> (global.size_comment) + 1, 0);
    const auto read = unzGetGlobalComment (asUnzip (archive), comment.data(), static_cast<uLong> (comment.size()));
    globalComment = read > 0 ? core::utf8OrLatin1Text (comment.data(), static_cast<std::size_t> (read)) : juce::String();
    return true;
}

bool ZipArchiveReader::close()
{
    if (archive == nullptr)
        return true;

    const bool closed = unzClose (asUnzip (archive)) == UNZ_OK;
    archive = nullptr;
    numEntries = 0;

    if (! closed)
        lastError = cannotCloseArchive;

    return closed;
}

int ZipArchiveReader::getNumEntries() const
{
    return archive != nullptr ? static_cast<int> (std::min<std::uint64_t> (numEntries, 0x7fffffff)) : 0;
}

bool ZipArchiveReader::getCurrentEntryName (juce::String& name)
{
    unz_file_info64 info {};

    if (archive == nullptr || unzGetCurrentFileInfo64 (asUnzip (archive), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail (cannotReadEntryInfo);

    std::vector<char> bytes (static_cast<std::size_t> (info.size_filename) + 1, 0);

    if (unzGetCurrentFileInfo64 (asUnzip (archive), &info, bytes.data(), static_cast<uLong> (bytes.size()), nullptr, 0,
                                 nullptr, 0)
        != UNZ_OK)
        return fail (cannotReadEntryInfo);

    // Names are UTF-8 in archives that say so and in most others; older tools wrote an 8-bit
    // code page, read as Latin-1 rather than refused.
    name = core::utf8OrLatin1Text (bytes.data(), static_cast<std::size_t> (info.size_filename));
    return true;
}

bool ZipArchiveReader::extractCurrentEntry (juce::File& extracted)
{
    juce::String name;

    if (! getCurrentEntryName (name))
        return false;

    unz_file_info64 info {};

    if (unzGetCurrentFileInfo64 (asUnzip (archive), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail (cannotReadEntryInfo);

    if (unzOpenCurrentFile (asUnzip (archive)) != UNZ_OK)
        return fail (cannotOpenEntry);

    const auto refuse = [this]
    {
        unzCloseCurrentFile (asUnzip (archive));
        return fail (cannotCreateOutput);
    };

    juce::StringArray parts;

    if (! safeParts (name, parts))
        return refuse();

    const bool isFolderEntry = name.endsWithChar ('/') || name.endsWithChar ('\\');

    if (flattenFolders)
        parts = juce::StringArray (parts[parts.size() - 1]);

    // Every folder on the way must be a real folder inside the target, not a link elsewhere.
    auto file = targetFolder;

    for (int i = 0; i < parts.size(); ++i)
    {
        file = file.getChildFile (parts[i]);

        if (i < parts.size() - 1 && isSymbolicLink (file))
            return refuse();
    }

    if (! isInsideFolder (file, targetFolder))
        return refuse();

    extracted = file;

    if (isFolderEntry && ! flattenFolders)
    {
        if (isSymbolicLink (file) || (file.exists() && ! file.isDirectory()))
            removeWithoutFollowing (file);

        if (! file.createDirectory())
            return refuse();
    }
    else if (! isFolderEntry)
    {
        if (isSymbolicLink (file) || file.exists())
            removeWithoutFollowing (file);
        else
            file.getParentDirectory().createDirectory();

        auto output = std::make_unique<juce::FileOutputStream> (file, blockSize);

        if (! output->openedOk())
            return refuse();

        std::vector<char> block (blockSize);

        for (;;)
        {
            const auto read = unzReadCurrentFile (asUnzip (archive), block.data(), blockSize);

            if (read <= 0 || ! output->write (block.data(), static_cast<std::size_t> (read)))
                break;
        }

        output->flush();
        output.reset();

        const auto& date = info.tmu_date;
        file.setLastModificationTime (juce::Time (static_cast<int> (date.tm_year), static_cast<int> (date.tm_mon),
                                                  static_cast<int> (date.tm_mday), static_cast<int> (date.tm_hour),
                                                  static_cast<int> (date.tm_min), static_cast<int> (date.tm_sec), 0, true));
    }

    if (unzCloseCurrentFile (asUnzip (archive)) != UNZ_OK)
        return fail (cannotCloseEntry);

    if (! isFolderEntry)
    {
        std::uint32_t crc = 0;

        if (static_cast<std::uint64_t> (file.getSize()) != info.uncompressed_size || ! fileCrc32 (file, crc)
            || crc != static_cast<std::uint32_t> (info.crc))
            return fail (badArchiveOrMismatch);
    }

    if (unzGoToNextFile (asUnzip (archive)) != UNZ_OK)
    {
        lastError = noError;
        return false;
    }

    return true;
}

//==============================================================================
bool fileCrc32 (const juce::File& file, std::uint32_t& crc)
{
    if (! pathExists (file.getFullPathName(), true) || file.isDirectory())
        return false;

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return false;

    std::vector<unsigned char> block (blockSize);
    uLong value = crc32 (0L, Z_NULL, 0);

    for (;;)
    {
        const auto read = input.read (block.data(), blockSize);

        if (read < 0)
            return false;

        if (read == 0)
            break;

        value = crc32 (value, block.data(), static_cast<uInt> (read));
    }

    crc = static_cast<std::uint32_t> (value);
    return true;
}

} // namespace vice
