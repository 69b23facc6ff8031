#include "tracks-db/AnalysisDocument.h"

#include "core/OutsideXml.h"
#include "tracks/VirtualTrack.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tracks_db
{

namespace
{

/** FNV-1a over the location's UTF-8 bytes: the same name on every run and machine. */
juce::String locationHash (const juce::String& location)
{
    std::uint32_t hash = 2166136261u;

    for (auto p = location.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= (std::uint8_t) *p;
        hash *= 16777619u;
    }

    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 8);
}

/** The document's XML: the result, its source, in the file's own text form. */
std::unique_ptr<juce::XmlElement> documentXml (AnalysisResult& result, const juce::String& source)
{
    static const juce::Identifier sourceName ("Source");
    auto xml = result.createXml();

    if (source.isNotEmpty())
        xml->setAttribute (sourceName, source);

    return xml;
}

juce::XmlElement::TextFormat documentFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return format;
}

/** The text of a document in memory, taken a character at a time as the XML writer hands it
    over (a memory stream makes each one a block write). */
class TextStream final : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) text.size(); }

    bool write (const void* data, size_t size) override
    {
        text.append (static_cast<const char*> (data), size);
        return true;
    }

    bool writeByte (char byte) override
    {
        text.push_back (byte);
        return true;
    }

    std::string text;
};

bool writeAll (int descriptor, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

/** Moves the temporary file to the name unless something has that name: atomically where the
    file system can refuse a replacing rename or make a link (which fails on an existing name),
    else by a rename after a last look (file systems without either, FAT for one). */
bool moveIntoFreeName (const char* from, const char* to)
{
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;

    if (::link (from, to) == 0)
    {
        ::unlink (from);
        return true;
    }

    if (errno != EPERM && errno != EOPNOTSUPP)
        return false;

    struct stat status {};
    return ::lstat (to, &status) != 0 && errno == ENOENT && ::rename (from, to) == 0;
}

/** The permissions a plain new file gets (what a document's save gives its file), read once
    from the process's own status rather than by setting the mask, which other threads share. */
mode_t newFileMode()
{
    static const mode_t mode = []
    {
        unsigned int mask = 022;

        if (auto* status = std::fopen ("/proc/self/status", "r"))
        {
            char line[256];

            while (std::fgets (line, sizeof (line), status) != nullptr)
                if (std::sscanf (line, "Umask: %o", &mask) == 1)
                    break;

            std::fclose (status);
        }

        return (mode_t) (0644 & ~mask);
    }();

    return mode;
}

} // namespace

core::XmlLimits analysisFileLimits()
{
    core::XmlLimits limits;
    // Five bytes per 5 ms grain in base 64: a track of about 24 hours.
    limits.maximumBytes = 128 * 1024 * 1024;
    return limits;
}

juce::String readAnalysisSource (const juce::File& file)
{
    // Names are chosen for every track whose status is refreshed, so only the head of the file
    // is read: the root's start tag, which the writer puts first and ends at its first '>'
    // (the writer escapes that character inside attribute values).
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, 64 * 1024);
    const std::string_view text (static_cast<const char*> (head.getData()), head.getSize());
    const auto start = text.find ("<Analysis");
    const auto end = start == std::string_view::npos ? start : text.find ('>', start);

    if (end == std::string_view::npos)
        return {};

    std::string document (text.substr (0, end + 1));

    if (document[end - 1] != '/')
        document += "</Analysis>";

    const auto reading = core::readXml (document.data(), document.size(), analysisFileLimits());

    if (! reading || reading.root->getTagName() != "Analysis")
        return {};

    return reading.root->getStringAttribute ("Source");
}

juce::File analysisFileFor (const juce::File& directory, const juce::String& location, const NewAnalysisFiles* queued)
{
    if (! directory.isDirectory())
        directory.createDirectory();

    juce::String name;

    if (juce::File::isAbsolutePath (location))
        name = juce::File (location).getFileName();

    if (name.isEmpty())
    {
        auto flat = location;

        for (const auto c : { '@', ':', '\\', '/' })
            flat = flat.replaceCharacter ((juce::juce_wchar) c, '-');

        name = juce::File::createLegalFileName (flat);
    }

    if (name.endsWith (tracks::VirtualTrack::fileExtension))
    {
        tracks::VirtualTrack virtualTrack;
        virtualTrack.read (juce::File (location));

        if (virtualTrack.isValid() && virtualTrack.getAudioPath().isNotEmpty())
            name = juce::File::createLegalFileName (
                juce::File::isAbsolutePath (virtualTrack.getAudioPath()) ? juce::File (virtualTrack.getAudioPath()).getFileName()
                                                                         : virtualTrack.getAudioPath().fromLastOccurrenceOf ("/", false, false));
    }

    // Two different tracks whose files share a name must not read and overwrite each other's
    // peaks and grid: the first keeps the plain name, the others get their location's hash.
    const auto plain = directory.getChildFile (name + AnalysisDocument::fileExtension);
    auto owner = queued != nullptr ? queued->ownerOf (plain) : juce::String();

    if (owner.isEmpty() && plain.existsAsFile())
        owner = readAnalysisSource (plain);

    if (owner.isNotEmpty() && owner != location)
        return directory.getChildFile (name + "." + locationHash (location) + AnalysisDocument::fileExtension);

    return plain;
}

bool moveAnalysisToLocation (const juce::File& directory, const juce::String& from, const juce::String& to)
{
    const auto file = analysisFileFor (directory, from);
    if (! file.existsAsFile())
        return false;

    auto reading = core::readXmlFile (file, analysisFileLimits());
    if (! reading || reading.root->getTagName() != "Analysis")
        return false;
    reading.root->setAttribute ("Source", to);

    // The new owner is written before the name is chosen, so that the plain name stays this
    // track's when it was.
    juce::TemporaryFile temporary (file);
    if (! reading.root->writeTo (temporary.getFile(), documentFormat()) || ! temporary.overwriteTargetFileWithTemporary())
        return false;

    const auto target = analysisFileFor (directory, to);
    return target == file || file.moveFileTo (target);
}

//==============================================================================
AnalysisDocument::AnalysisDocument (const juce::File& file, const juce::String& sourceLocation)
    : juce::FileBasedDocument (fileExtension, "*.analysis", {}, {}),
      result (new AnalysisResult()),
      source (sourceLocation)
{
    // Read directly rather than through loadFrom, which would show a wait cursor.
    loadDocument (file);
    setFile (file);
    setChangedFlag (false);
}

AnalysisDocument::~AnalysisDocument()
{
    save();
}

bool AnalysisDocument::setResult (const AnalysisResult& other, bool merge)
{
    if (&other != result.get())
    {
        if (merge)
            result->mergeFrom (other);
        else
            result->copyFrom (other);
    }

    return save();
}

bool AnalysisDocument::save()
{
    if (getFile() == juce::File())
        return false;

    return saveDocument (getFile()).wasOk();
}

juce::Result AnalysisDocument::loadDocument (const juce::File& file)
{
    const auto reading = core::readXmlFile (file, analysisFileLimits());

    if (! reading || ! result->loadFromXml (*reading.root))
        return juce::Result::fail ("Error");

    return juce::Result::ok();
}

juce::Result AnalysisDocument::saveDocument (const juce::File& file)
{
    if (! result->isModified())
        return juce::Result::ok();

    const auto xml = documentXml (*result, source);

    // writeTo goes through a temporary file beside the target, synced, and a rename.
    if (! xml->writeTo (file, documentFormat()))
    {
        // The result stays marked, so the next save tries again.
        result->markModified();
        return juce::Result::fail ("Error");
    }

    return juce::Result::ok();
}

//==============================================================================
struct NewAnalysisFiles::Queued
{
    juce::File file;
    juce::String source;
    std::unique_ptr<AnalysisResult> result;
};

NewAnalysisFiles::NewAnalysisFiles() = default;

NewAnalysisFiles::~NewAnalysisFiles() { stopWriters(); }

bool NewAnalysisFiles::write (const juce::File& file, const juce::String& source, AnalysisResult& result)
{
    return writeNew (file, source, result, false);
}

bool NewAnalysisFiles::writeNew (const juce::File& file, const juce::String& source, AnalysisResult& result, bool startWriteback)
{
    if (file.exists())
        return false;

    TextStream text;
    text.text.reserve (4096);
    documentXml (result, source)->writeTo (text, documentFormat());

    const auto folder = file.getParentDirectory();
    auto pattern = folder.getChildFile ("." + file.getFileName() + ".XXXXXX").getFullPathName().toStdString();
    const auto descriptor = ::mkstemp (pattern.data());

    if (descriptor < 0)
        return false;

    // Readable as a document's save leaves its file (mkstemp makes it private).
    ::fchmod (descriptor, newFileMode());

    const bool written = writeAll (descriptor, text.text.data(), text.text.size());

    // Begun now, the file's way to the disk is mostly over by the time finish() syncs.
    if (written && startWriteback)
        ::sync_file_range (descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);

    const bool closed = ::close (descriptor) == 0;

    if (! written || ! closed || ! moveIntoFreeName (pattern.c_str(), file.getFullPathName().toRawUTF8()))
    {
        ::unlink (pattern.c_str());
        return false;
    }

    const std::lock_guard<std::mutex> held (lock);
    folders.addIfNotAlreadyThere (folder.getFullPathName());
    return true;
}

bool NewAnalysisFiles::writeSoon (const juce::File& file, const juce::String& source, std::unique_ptr<AnalysisResult> result)
{
    const auto path = file.getFullPathName();
    std::unique_lock<std::mutex> held (lock);

    if (owners.count (path) > 0)
    {
        if (observe)
            observe (Step::awaitingName, file);

        changed.wait (held, [&] { return owners.count (path) == 0; });
        return false;
    }

    changed.wait (held, [&] { return queue.size() < maximumQueued; });
    owners.emplace (path, source);
    queue.push_back ({ file, source, std::move (result) });

    if (writers.empty())
        for (int n = 0; n < writerCount; ++n)
            writers.emplace_back ([this] { writeQueued(); });

    changed.notify_all();
    return true;
}

juce::String NewAnalysisFiles::ownerOf (const juce::File& file) const
{
    const std::lock_guard<std::mutex> held (lock);
    const auto found = owners.find (file.getFullPathName());
    return found != owners.end() ? found->second : juce::String();
}

void NewAnalysisFiles::waitUntilWritten (const juce::File& file) const
{
    if (file == juce::File())
        return;

    std::unique_lock<std::mutex> held (lock);
    const auto path = file.getFullPathName();

    if (observe && owners.count (path) > 0)
        observe (Step::awaitingName, file);

    changed.wait (held, [&] { return owners.count (path) == 0; });
}

NewAnalysisFiles& importedGridFiles()
{
    static NewAnalysisFiles files;
    return files;
}

void NewAnalysisFiles::writeQueued()
{
    std::unique_lock<std::mutex> held (lock);

    for (;;)
    {
        changed.wait (held, [this] { return stopping || ! queue.empty(); });

        if (queue.empty())
            return;

        auto next = std::move (queue.front());
        queue.pop_front();
        changed.notify_all();
        held.unlock();

        if (observe)
            observe (Step::writing, next.file);

        const bool written = writeNew (next.file, next.source, *next.result, true);
        next.result.reset();

        held.lock();
        owners.erase (next.file.getFullPathName());
        queuedFailed = queuedFailed || ! written;
        changed.notify_all();
    }
}

void NewAnalysisFiles::stopWriters()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        stopping = true;
    }

    changed.notify_all();

    // Each writer ends once the queue is empty.
    for (auto& writer : writers)
        writer.join();

    writers.clear();
    const std::lock_guard<std::mutex> held (lock);
    stopping = false;
}

bool NewAnalysisFiles::finish()
{
    stopWriters();
    juce::StringArray written;
    bool ok = true;

    {
        const std::lock_guard<std::mutex> held (lock);
        written.swapWith (folders);
        ok = ! queuedFailed;
        queuedFailed = false;
    }

    std::vector<dev_t> synced;

    for (const auto& folder : written)
    {
        const auto descriptor = ::open (folder.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat status {};

        if (descriptor < 0 || ::fstat (descriptor, &status) != 0)
        {
            ok = false;

            if (descriptor >= 0)
                ::close (descriptor);

            continue;
        }

        // One sync per file system: it writes out the files and the folders' new names.
        if (std::find (synced.begin(), synced.end(), status.st_dev) == synced.end())
        {
            if (::syncfs (descriptor) == 0)
                synced.push_back (status.st_dev);
            else
                ok = false;
        }

        ::close (descriptor);
    }

    return ok;
}

} // namespace tracks_db
