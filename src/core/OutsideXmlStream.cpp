#include "core/OutsideXmlStream.h"

#include <expat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core
{

juce::String XmlStreamFailure::describe() const
{
    return file + ":" + juce::String (line) + ":" + juce::String (column) + ": " + reason;
}

namespace
{
/** Strict UTF-8 over a stream of chunks: the state of a sequence cut by a chunk's end carries
    over to the next. The same sequences as core::isStrictUtf8 (no overlong forms, surrogates,
    code points above U+10FFFF or NUL). */
class Utf8Check
{
public:
    static constexpr std::size_t allGood = ~std::size_t (0);

    /** allGood, or the offset of the first byte that breaks the text. */
    std::size_t take (const unsigned char* bytes, std::size_t size) noexcept
    {
        std::size_t i = 0;

        while (i < size)
        {
            if (remaining == 0)
            {
                // Runs of plain ASCII are the bulk of a library file.
                while (i + 8 <= size)
                {
                    std::uint64_t word;
                    std::memcpy (&word, bytes + i, 8);
                    const auto hasHigh = word & 0x8080808080808080ull;
                    const auto hasZero = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
                    if (hasHigh != 0 || hasZero != 0)
                        break;
                    i += 8;
                }

                if (i >= size)
                    break;

                const auto lead = bytes[i++];

                if (lead == 0)
                    return i - 1;

                if (lead < 0x80)
                    continue;

                low = 0x80;
                high = 0xbf;

                if (lead >= 0xc2 && lead <= 0xdf)        remaining = 1;
                else if (lead == 0xe0)                   { remaining = 2; low = 0xa0; }
                else if (lead >= 0xe1 && lead <= 0xec)   remaining = 2;
                else if (lead == 0xed)                   { remaining = 2; high = 0x9f; }
                else if (lead >= 0xee && lead <= 0xef)   remaining = 2;
                else if (lead == 0xf0)                   { remaining = 3; low = 0x90; }
                else if (lead >= 0xf1 && lead <= 0xf3)   remaining = 3;
                else if (lead == 0xf4)                   { remaining = 3; high = 0x8f; }
                else                                     return i - 1;

                continue;
            }

            const auto next = bytes[i++];

            if (next < low || next > high)
                return i - 1;

            low = 0x80;
            high = 0xbf;
            --remaining;
        }

        return allGood;
    }

    bool isComplete() const noexcept { return remaining == 0; }

private:
    int remaining = 0;
    unsigned char low = 0x80, high = 0xbf;
};
} // namespace

//==============================================================================
struct XmlEventReader::Parser
{
    Parser (XmlEventReader& r, XmlEventHandler& h, const XmlStreamLimits& l) : reader (r), handler (h), limits (l)
    {
        text.reserve (4096);
    }

    ~Parser()
    {
        if (expat != nullptr)
            XML_ParserFree (expat);
    }

    bool begin()
    {
        if (expat != nullptr)
            XML_ParserFree (expat);

        // The declared encoding is never followed: the bytes are UTF-8 or refused.
        expat = XML_ParserCreate ("UTF-8");

        if (expat == nullptr)
            return false;

        XML_SetUserData (expat, this);
        XML_SetElementHandler (expat, &Parser::onStart, &Parser::onEnd);
        XML_SetCharacterDataHandler (expat, &Parser::onText);
        XML_SetCdataSectionHandler (expat, &Parser::onCdataStart, &Parser::onCdataEnd);
        XML_SetStartDoctypeDeclHandler (expat, &Parser::onDoctype);
        XML_SetEntityDeclHandler (expat, &Parser::onEntityDeclaration);
        XML_SetUnparsedEntityDeclHandler (expat, &Parser::onUnparsedEntity);
        XML_SetNotationDeclHandler (expat, &Parser::onNotation);
        XML_SetSkippedEntityHandler (expat, &Parser::onSkippedEntity);
        XML_SetExternalEntityRefHandler (expat, &Parser::onExternalEntity);
        XML_SetParamEntityParsing (expat, XML_PARAM_ENTITY_PARSING_NEVER);

        depth = 0;
        skipDepth = 0;
        inCdata = false;
        refusal.clear();
        text.clear();
        return true;
    }

    void refuse (const juce::String& reason)
    {
        if (refusal.isEmpty())
            refusal = reason;

        XML_StopParser (expat, XML_FALSE);
    }

    static Parser& of (void* userData) { return *static_cast<Parser*> (userData); }

    static void XMLCALL onStart (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& p = of (userData);

        if (p.reader.isStopped())
        {
            XML_StopParser (p.expat, XML_FALSE);
            return;
        }

        if (++p.depth > p.limits.maximumDepth)
        {
            p.refuse ("elements nested deeper than " + juce::String (p.limits.maximumDepth) + " levels");
            return;
        }

        if (p.skipDepth > 0)
            return;

        p.text.clear();
        p.handler.startElement (name, attributes);
    }

    void skip()
    {
        if (skipDepth == 0)
        {
            skipDepth = depth;
            XML_SetCharacterDataHandler (expat, nullptr);
            XML_SetElementHandler (expat, &Parser::onSkippedStart, &Parser::onSkippedEnd);
        }
    }

    // What is passed over costs a depth count per element.
    static void XMLCALL onSkippedStart (void* userData, const XML_Char*, const XML_Char**)
    {
        auto& p = of (userData);

        if (++p.depth > p.limits.maximumDepth)
            p.refuse ("elements nested deeper than " + juce::String (p.limits.maximumDepth) + " levels");
    }

    static void XMLCALL onSkippedEnd (void* userData, const XML_Char* name)
    {
        auto& p = of (userData);

        if (p.depth > p.skipDepth)
        {
            --p.depth;
            return;
        }

        XML_SetElementHandler (p.expat, &Parser::onStart, &Parser::onEnd);
        onEnd (userData, name);
    }

    static void XMLCALL onEnd (void* userData, const XML_Char* name)
    {
        auto& p = of (userData);

        if (p.reader.isStopped())
        {
            XML_StopParser (p.expat, XML_FALSE);
            return;
        }

        if (p.skipDepth > 0)
        {
            if (p.depth > p.skipDepth)
            {
                --p.depth;
                return;
            }

            p.skipDepth = 0;
            p.text.clear();
            XML_SetCharacterDataHandler (p.expat, &Parser::onText);
        }

        --p.depth;
        p.handler.endElement (name, std::string_view (p.text));
        p.text.clear();
    }

    static void XMLCALL onText (void* userData, const XML_Char* data, int length)
    {
        auto& p = of (userData);

        if (p.inCdata || p.depth == 0)
            return;

        if (p.text.size() + static_cast<std::size_t> (length) > p.limits.maximumTextLength)
        {
            p.refuse ("a text longer than " + juce::String (static_cast<juce::int64> (p.limits.maximumTextLength)) + " bytes");
            return;
        }

        p.text.append (data, static_cast<std::size_t> (length));
    }

    static void XMLCALL onCdataStart (void* userData) { of (userData).inCdata = true; }
    static void XMLCALL onCdataEnd (void* userData) { of (userData).inCdata = false; }

    static void XMLCALL onDoctype (void* userData, const XML_Char* name, const XML_Char* systemId, const XML_Char* publicId,
                                   int hasInternalSubset)
    {
        auto& p = of (userData);

        // A PUBLIC identifier is only a name and is never fetched; SYSTEM alone names a file or
        // an address to load, and an internal subset is where entities get declared. Like the
        // document reader, a declaration that so much as spells a bracket, SYSTEM or ENTITY is
        // refused, so that both take the same documents.
        const auto spells = [] (const XML_Char* text) {
            const std::string_view view (text != nullptr ? text : "");
            return view.find ('[') != view.npos || view.find ("SYSTEM") != view.npos || view.find ("ENTITY") != view.npos;
        };

        if (hasInternalSubset != 0)
            p.refuse ("a document type declaration with an internal subset");
        else if (systemId != nullptr && publicId == nullptr)
            p.refuse ("a document type declaration with a SYSTEM reference");
        else if (spells (name) || spells (systemId) || spells (publicId))
            p.refuse ("a document type declaration that names declarations or external references");
    }

    static void XMLCALL onEntityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                                             const XML_Char*, const XML_Char*)
    {
        of (userData).refuse ("an entity declaration");
    }

    static void XMLCALL onUnparsedEntity (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (userData).refuse ("an entity declaration");
    }

    static void XMLCALL onNotation (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (userData).refuse ("a notation declaration");
    }

    static void XMLCALL onSkippedEntity (void* userData, const XML_Char*, int)
    {
        of (userData).refuse ("a reference to an undeclared entity");
    }

    static int XMLCALL onExternalEntity (XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (XML_GetUserData (parser)).refuse ("a reference to an external entity");
        return XML_STATUS_ERROR;
    }

    XmlEventReader& reader;
    XmlEventHandler& handler;
    const XmlStreamLimits limits;
    XML_Parser expat = nullptr;
    int depth = 0;
    int skipDepth = 0;  // the depth of the element whose content is passed over; 0 for none
    bool inCdata = false;
    juce::String refusal;
    std::string text;
};

//==============================================================================
namespace
{
/** The file's bytes through a read-only descriptor: nothing else is ever opened. */
class ReadOnlyFile final : public juce::InputStream
{
public:
    explicit ReadOnlyFile (const juce::File& file)
    {
        descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    }

    ~ReadOnlyFile() override
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool isOpen() const noexcept { return descriptor >= 0; }

    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return exhausted; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    int read (void* destination, int size) override
    {
        for (;;)
        {
            const auto got = ::read (descriptor, destination, static_cast<size_t> (size));

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
            {
                exhausted = true;
                failed = got < 0;
                return 0;
            }

            position += got;
            return static_cast<int> (got);
        }
    }

    bool failed = false;

private:
    int descriptor = -1;
    juce::int64 position = 0;
    bool exhausted = false;
};
} // namespace

XmlEventReader::XmlEventReader (XmlEventHandler& handler, const XmlStreamLimits& limits)
    : parser (std::make_unique<Parser> (*this, handler, limits))
{
}

XmlEventReader::~XmlEventReader() = default;

void XmlEventReader::stop() noexcept { stopFlag.store (true, std::memory_order_relaxed); }

void XmlEventReader::refuse (const juce::String& reason) { parser->refuse (reason); }

void XmlEventReader::skipContent() { parser->skip(); }

std::uint64_t XmlEventReader::getBytesRead() const noexcept
{
    if (parser->expat == nullptr)
        return 0;

    const auto index = XML_GetCurrentByteIndex (parser->expat);
    return index > 0 ? static_cast<std::uint64_t> (index) : 0;
}

std::int64_t XmlEventReader::getLine() const noexcept
{
    return parser->expat != nullptr ? static_cast<std::int64_t> (XML_GetCurrentLineNumber (parser->expat)) : 0;
}

std::int64_t XmlEventReader::getColumn() const noexcept
{
    return parser->expat != nullptr ? static_cast<std::int64_t> (XML_GetCurrentColumnNumber (parser->expat)) + 1 : 0;
}

XmlEventReader::Outcome XmlEventReader::readFile (const juce::File& file)
{
    failure = {};
    failure.file = file.getFullPathName();
    totalBytes = 0;

    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
    {
        failure.reason = "the file cannot be opened";
        return Outcome::failed;
    }

    totalBytes = static_cast<std::uint64_t> (info.st_size);

    if (totalBytes > parser->limits.maximumBytes)
    {
        failure.reason = "the file is larger than " + juce::String (static_cast<juce::int64> (parser->limits.maximumBytes)) + " bytes";
        return Outcome::failed;
    }

    ReadOnlyFile input (file);

    if (! input.isOpen())
    {
        failure.reason = "the file cannot be opened";
        return Outcome::failed;
    }

    const auto outcome = feed (input, failure.file);

    if (outcome == Outcome::done && input.failed)
    {
        failure.reason = "the file cannot be read";
        return Outcome::failed;
    }

    return outcome;
}

XmlEventReader::Outcome XmlEventReader::readBytes (const void* data, std::size_t size, const juce::String& name)
{
    failure = {};
    failure.file = name;
    totalBytes = size;

    if (size > parser->limits.maximumBytes)
    {
        failure.reason = "the document is larger than " + juce::String (static_cast<juce::int64> (parser->limits.maximumBytes)) + " bytes";
        return Outcome::failed;
    }

    juce::MemoryInputStream input (data, size, false);
    return feed (input, name);
}

XmlEventReader::Outcome XmlEventReader::feed (juce::InputStream& input, const juce::String& name)
{
    failure.file = name;
    stopFlag.store (false, std::memory_order_relaxed);

    if (! parser->begin())
    {
        failure.reason = "out of memory";
        return Outcome::failed;
    }

    auto* expat = parser->expat;
    const auto chunk = static_cast<int> (juce::jlimit<std::size_t> (64, 1 << 30, parser->limits.chunkBytes));
    Utf8Check utf8;

    const auto fail = [this, expat] (const juce::String& reason) {
        failure.line = static_cast<std::int64_t> (XML_GetCurrentLineNumber (expat));
        failure.column = static_cast<std::int64_t> (XML_GetCurrentColumnNumber (expat)) + 1;
        failure.reason = reason;
        return Outcome::failed;
    };

    for (;;)
    {
        if (isStopped())
            return Outcome::stopped;

        auto* buffer = XML_GetBuffer (expat, chunk);

        if (buffer == nullptr)
            return fail ("out of memory");

        const auto got = input.read (buffer, chunk);
        const auto last = got <= 0;
        const auto bad = utf8.take (reinterpret_cast<const unsigned char*> (buffer), static_cast<std::size_t> (juce::jmax (0, got)));

        if (bad != Utf8Check::allGood || (last && ! utf8.isComplete()))
        {
            // What came before the bad bytes is parsed, so that the place is theirs (or that
            // of an earlier fault).
            const auto before = bad != Utf8Check::allGood ? static_cast<int> (bad) : 0;

            if (XML_ParseBuffer (expat, before, XML_FALSE) != XML_STATUS_OK)
            {
                // A reader that stopped before the bad bytes has what it asked for.
                if (parser->refusal.isEmpty() && XML_GetErrorCode (expat) == XML_ERROR_ABORTED && isStopped())
                    return Outcome::stopped;
                return fail (parser->refusal.isNotEmpty() ? parser->refusal : juce::String (XML_ErrorString (XML_GetErrorCode (expat))));
            }

            if (isStopped())
                return Outcome::stopped;
            return fail ("bytes that are not UTF-8 text");
        }

        if (XML_ParseBuffer (expat, juce::jmax (0, got), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
        {
            if (parser->refusal.isNotEmpty())
                return fail (parser->refusal);

            if (XML_GetErrorCode (expat) == XML_ERROR_ABORTED && isStopped())
                return Outcome::stopped;

            return fail (juce::String (XML_ErrorString (XML_GetErrorCode (expat))));
        }

        if (last)
            return isStopped() ? Outcome::stopped : Outcome::done;
    }
}

} // namespace core
