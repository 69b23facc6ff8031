#include "settings/SettingsStore.h"

#include "core/OutsideText.h"
#include "core/OutsideXml.h"

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace settings
{

namespace
{
// JUCE's single-line format writes a null line end for an element that follows text (and so
// crashes on such a value); no line ends and no wrapping gives the same one line safely.
juce::XmlElement::TextFormat nestedValueFormat()
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = false;
    format.newLineChars = "";
    format.lineWrapLength = std::numeric_limits<int>::max();
    return format;
}
core::XmlLimits settingsLimits()
{
    core::XmlLimits limits;
    limits.maximumBytes = SettingsStore::maximumFileBytes;
    limits.maximumDepth = 64;
    return limits;
}

/** The name and text of one "VALUE" element; nothing when it has no name, or (when a value is
    required) neither a "val" attribute nor a value kept as a child element. */
std::optional<std::pair<juce::String, juce::String>> readEntry (const juce::XmlElement& value, bool valueRequired)
{
    const auto name = value.getStringAttribute ("name");

    if (name.isEmpty())
        return std::nullopt;

    const auto* child = value.getFirstChildElement();

    if (child != nullptr && ! child->isTextElement())
        return std::make_pair (name, child->toString (nestedValueFormat()));

    if (valueRequired && ! value.hasAttribute ("val"))
        return std::nullopt;

    return std::make_pair (name, value.getStringAttribute ("val"));
}

/** Where the next "<VALUE" element begins at or after from, or npos. */
std::size_t findEntryStart (std::string_view text, std::size_t from)
{
    constexpr std::string_view open = "<VALUE";

    for (auto at = text.find (open, from); at != text.npos; at = text.find (open, at + open.size()))
    {
        const auto end = at + open.size();

        if (end == text.size() || std::string_view (" \t\r\n/>").find (text[end]) != std::string_view::npos)
            return at;
    }

    return text.npos;
}
} // namespace

SettingsStore::SettingsStore (const juce::File& settingsFile)
    : juce::PropertySet (false), file (settingsFile)
{
    reload();
}

std::optional<juce::StringPairArray> SettingsStore::parse (const void* data, std::size_t size, juce::String* error)
{
    auto reading = core::readXml (data, size, settingsLimits());

    if (! reading)
    {
        if (error != nullptr)
            *error = reading.error;

        return std::nullopt;
    }

    if (! reading.root->hasTagName ("PROPERTIES"))
    {
        if (error != nullptr)
            *error = "the root element is not PROPERTIES";

        return std::nullopt;
    }

    juce::StringPairArray entries (false);

    for (auto* value : reading.root->getChildWithTagNameIterator ("VALUE"))
        if (const auto entry = readEntry (*value, false))
            entries.set (entry->first, entry->second);

    return entries;
}

juce::StringPairArray SettingsStore::salvage (const void* data, std::size_t size)
{
    juce::StringPairArray entries (false);

    if (data == nullptr || size > maximumFileBytes)
        return entries;

    // Each entry runs from its "<VALUE" to the next one; within that stretch it ends at its
    // last "</VALUE>" (a value kept as a child element) or else at its first "/>". Whatever
    // the damage is, it stays inside the stretch of the entry it hit.
    const std::string_view text (static_cast<const char*> (data), size);
    constexpr std::string_view close = "</VALUE>";

    for (auto start = findEntryStart (text, 0); start != text.npos;)
    {
        const auto next = findEntryStart (text, start + 1);
        const auto stretch = text.substr (start, (next == text.npos ? text.size() : next) - start);
        std::size_t ends[2] = { text.npos, text.npos };

        if (const auto at = stretch.rfind (close); at != stretch.npos)
            ends[0] = at + close.size();

        if (const auto at = stretch.find ("/>"); at != stretch.npos)
            ends[1] = at + 2;

        for (const auto end : ends)
        {
            if (end == text.npos)
                continue;

            const auto reading = core::readXml (stretch.data(), end, settingsLimits());

            if (! reading || ! reading.root->hasTagName ("VALUE"))
                continue;

            if (const auto entry = readEntry (*reading.root, true))
                entries.set (entry->first, entry->second);

            break;
        }

        start = next;
    }

    return entries;
}

bool SettingsStore::setDamagedFileAside()
{
    if (! unreadable || ! file.existsAsFile())
        return false;

    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto copy = file.getSiblingFile (file.getFileName() + ".corrupt-" + stamp);

    for (int n = 2; copy.exists(); ++n)
        copy = file.getSiblingFile (file.getFileName() + ".corrupt-" + stamp + "-" + juce::String (n));

    if (file.copyFileTo (copy))
        corruptCopy = copy;

    if (const auto bytes = core::readFileBytes (file, maximumFileBytes))
    {
        const auto found = salvage (bytes->getData(), bytes->getSize());

        for (int i = 0; i < found.size(); ++i)
            setValue (found.getAllKeys()[i], found.getAllValues()[i]);

        recoveredEntries = found.size();
    }

    return corruptCopy.existsAsFile();
}

bool SettingsStore::reload()
{
    clear();
    unreadable = false;
    readError.clear();

    if (! file.exists())
    {
        needsWriting = false;
        return true;
    }

    std::optional<juce::StringPairArray> entries;

    if (const auto bytes = core::readFileBytes (file, maximumFileBytes))
        entries = parse (bytes->getData(), bytes->getSize(), &readError);
    else
        readError = "the file cannot be read or is larger than " + juce::String (static_cast<juce::int64> (maximumFileBytes)) + " bytes";

    if (! entries.has_value())
    {
        unreadable = true;
        needsWriting = false;
        return false;
    }

    {
        const juce::ScopedLock hold (getLock());
        getAllProperties() = *entries;
    }

    needsWriting = false;
    return true;
}

/** The thread that writes the texts handed to it to the file, in their order (a text handed over
    while another is pending replaces it: only the latest entries matter). */
class SettingsStore::Writer
{
public:
    explicit Writer (const juce::File& target) : file (target), thread ([this] { run(); }) {}

    ~Writer()
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    void write (juce::String text)
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            pending = std::move (text);
            hasPending = true;
        }
        changed.notify_all();
    }

    bool wait()
    {
        std::unique_lock<std::mutex> hold (lock);
        changed.wait (hold, [this] { return ! hasPending && ! writing; });
        return ! failedLast;
    }

    bool failed() const noexcept { return failedLast.load(); }
    void forgetFailure() noexcept { failedLast = false; }

private:
    void run()
    {
        std::unique_lock<std::mutex> hold (lock);

        for (;;)
        {
            changed.wait (hold, [this] { return stopping || hasPending; });

            // What was handed over is written before the thread ends.
            if (! hasPending)
                return;

            const auto text = std::move (pending);
            hasPending = false;
            writing = true;
            hold.unlock();
            const bool written = writeText (file, text);
            hold.lock();
            writing = false;
            failedLast = ! written;
            changed.notify_all();
        }
    }

    const juce::File file;
    std::mutex lock;
    std::condition_variable changed;
    juce::String pending;
    bool hasPending = false, writing = false, stopping = false;
    std::atomic<bool> failedLast { false };
    std::thread thread;
};

SettingsStore::~SettingsStore() = default;

bool SettingsStore::needsToBeSaved() const noexcept
{
    return needsWriting || (writer != nullptr && writer->failed());
}

juce::String SettingsStore::getText()
{
    juce::XmlElement root ("PROPERTIES");

    {
        const juce::ScopedLock hold (getLock());
        const auto& entries = getAllProperties();

        for (int i = 0; i < entries.size(); ++i)
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", entries.getAllKeys()[i]);
            value->setAttribute ("val", entries.getAllValues()[i]);
        }
    }

    return root.toString();
}

bool SettingsStore::writeText (const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory())
        return false;

    // A temporary file beside the target, synced (the stream's flush) and renamed over it.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen() || ! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return false;

    // The rename itself reaches the disk with the folder's own sync.
    if (const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }

    return true;
}

bool SettingsStore::save()
{
    // A write still on the store's thread would otherwise land over this one.
    waitForWrites();

    if (! writeText (file, getText()))
        return false;

    if (writer != nullptr)
        writer->forgetFailure();

    needsWriting = false;
    unreadable = false;
    return true;
}

void SettingsStore::saveInBackground()
{
    if (writer == nullptr)
        writer = std::make_unique<Writer> (file);

    writer->write (getText());
    needsWriting = false;
    unreadable = false;
}

bool SettingsStore::waitForWrites() const
{
    return writer == nullptr || writer->wait();
}

} // namespace settings
