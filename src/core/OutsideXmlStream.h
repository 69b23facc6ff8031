#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace core
{

/** Bounds on one streamed XML file from outside. */
struct XmlStreamLimits
{
    std::uint64_t maximumBytes = std::uint64_t (1) << 30;  // other programs' library files
    int maximumDepth = 64;
    std::size_t maximumTextLength = 1 << 20;
    std::size_t chunkBytes = 1 << 20;
};

/** Why a streamed file was not read to its end: the file, the place (line and column from 1;
    0 when the failure lies before any byte, such as a file that cannot be opened) and a short
    reason. */
struct XmlStreamFailure
{
    juce::String file;
    std::int64_t line = 0;
    std::int64_t column = 0;
    juce::String reason;

    /** "FILE:LINE:COLUMN: reason". */
    juce::String describe() const;
};

/** What a streamed document hands to its reader, element by element, in document order. The
    texts and names live only for the call. */
class XmlEventHandler
{
public:
    virtual ~XmlEventHandler() = default;

    /** An element opens; attributes are name/value pairs ending with a null name. */
    virtual void startElement (std::string_view name, const char* const* attributes) = 0;

    /** The element closes; text is the character data it held since its last child element
        closed (all of it for an element without children), entities decoded, CDATA sections
        and comments left out. */
    virtual void endElement (std::string_view name, std::string_view text) = 0;
};

/** The reader of XML files from outside that may be too large to hold: other programs' library
    files, of hundreds of megabytes. The file is read in chunks of the limits' size into one
    fixed buffer and handed to the handler as it is parsed (by expat); it is never held whole
    and no tree is built. core::readXml stays the reader of small documents.

    It refuses what core::readXml refuses: bytes that are not strictly UTF-8 (a byte-order mark
    is allowed, the declared encoding is not followed), a document type declaration with an
    internal subset, an entity declaration or a SYSTEM reference (a plain DOCTYPE, Apple's
    PUBLIC one included, is accepted and ignored), and a reference to any entity but the five
    predefined ones; nothing outside the file is ever opened or fetched. Processing instructions
    and comments are skipped. The file's size (checked before any byte is read), the element
    depth and the length of one text are bounded by the limits.

    One reading at a time, on any one thread; stop may be called from any thread (it is looked
    at once per chunk) or from the handler (the reading ends after the current event). Not
    copyable. */
class XmlEventReader
{
public:
    enum class Outcome
    {
        done,
        stopped,
        failed
    };

    explicit XmlEventReader (XmlEventHandler& handler, const XmlStreamLimits& limits = {});
    ~XmlEventReader();

    /** Reads the file, opened read-only, to its end, or until stopped or refused. */
    Outcome readFile (const juce::File& file);

    /** The same for bytes in memory (named name in a failure); they are fed in chunks too. */
    Outcome readBytes (const void* data, std::size_t size, const juce::String& name = {});

    /** Ends the reading at the next chance; a stopped reading is not a failure. */
    void stop() noexcept;
    bool isStopped() const noexcept { return stopFlag.load (std::memory_order_relaxed); }

    /** From inside startElement: the element's content is passed over (still checked, never
        handed on) up to its end, which is handed on as usual with an empty text. */
    void skipContent();

    /** Refuses the document from inside a handler call: the reading fails with the reason at
        the current place. */
    void refuse (const juce::String& reason);

    /** Why the last reading failed. */
    const XmlStreamFailure& getFailure() const noexcept { return failure; }

    /** The bytes parsed so far and the size of the input: a reading's progress. */
    std::uint64_t getBytesRead() const noexcept;
    std::uint64_t getTotalBytes() const noexcept { return totalBytes; }

    /** Where the parser is now (from 1); for handlers that report their own refusals. */
    std::int64_t getLine() const noexcept;
    std::int64_t getColumn() const noexcept;

    struct Parser;

private:
    Outcome feed (juce::InputStream& input, const juce::String& name);

    std::unique_ptr<Parser> parser;
    std::atomic<bool> stopFlag { false };
    XmlStreamFailure failure;
    std::uint64_t totalBytes = 0;

    JUCE_DECLARE_NON_COPYABLE (XmlEventReader)
};

} // namespace core
