#include "core/OutsideJson.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale.h>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace core
{

//==============================================================================
std::string_view JsonValue::getStringBytes() const noexcept
{
    if (! isString())
        return {};

    return { text + node->offset, node->length };
}

juce::String JsonValue::toString() const
{
    switch (getKind())
    {
        case Kind::string:
            return juce::String::fromUTF8 (text + node->offset, (int) node->length);
        case Kind::integer:
            return juce::String (node->number.integer);
        case Kind::boolean:
        case Kind::real:
            return toVar().toString();
        case Kind::missing:
        case Kind::null:
        case Kind::array:
        case Kind::object:
            break;
    }

    return {};
}

double JsonValue::getDouble() const noexcept
{
    if (getKind() == Kind::integer)
        return (double) node->number.integer;

    return getKind() == Kind::real ? node->number.real : 0.0;
}

std::int64_t JsonValue::getInteger() const noexcept
{
    if (getKind() == Kind::integer)
        return node->number.integer;

    if (getKind() != Kind::real || std::isnan (node->number.real))
        return 0;

    constexpr auto lowest = (double) std::numeric_limits<std::int64_t>::min();

    if (node->number.real <= lowest)
        return std::numeric_limits<std::int64_t>::min();

    if (node->number.real >= -lowest)
        return std::numeric_limits<std::int64_t>::max();

    return (std::int64_t) node->number.real;
}

std::size_t JsonValue::size() const noexcept
{
    return isArray() || isObject() ? node->length : 0;
}

const JsonNode* JsonValue::endOfNode() const noexcept { return node + node->skip; }
const JsonNode* JsonValue::nextOf (const JsonNode* n) noexcept { return n + n->skip; }

JsonValue JsonValue::operator[] (std::string_view name) const noexcept
{
    if (! isObject())
        return {};

    const JsonNode* found = nullptr;

    for (auto* key = node + 1; key != endOfNode(); key = nextOf (key + 1))
        if (key->length == name.size() && std::memcmp (text + key->offset, name.data(), name.size()) == 0)
            found = key + 1;

    return found != nullptr ? JsonValue (found, text) : JsonValue();
}

JsonValue::Iterator& JsonValue::Iterator::operator++() noexcept
{
    if (members)
        at = nextOf (at + 1);
    else
        at = nextOf (at);

    return *this;
}

JsonValue::Iterator JsonValue::begin() const noexcept
{
    if (isArray() || isObject())
        return Iterator (node + 1, text, isObject());

    return end();
}

JsonValue::Iterator JsonValue::end() const noexcept
{
    return Iterator (node == nullptr ? nullptr : endOfNode(), text, isObject());
}

juce::var JsonValue::toVar() const
{
    switch (getKind())
    {
        case Kind::missing:
        case Kind::null:
            return {};

        case Kind::boolean:
            return juce::var (isTrue());

        case Kind::integer:
        {
            const auto value = node->number.integer;
            const auto magnitude = value < 0 ? 0 - (std::uint64_t) value : (std::uint64_t) value;
            return (magnitude >> 31) != 0 ? juce::var ((juce::int64) value) : juce::var ((int) value);
        }

        case Kind::real:
            return juce::var (node->number.real);

        case Kind::string:
            return juce::var (toString());

        case Kind::array:
        {
            juce::Array<juce::var> elements;
            elements.ensureStorageAllocated ((int) size());

            for (const auto element : *this)
                elements.add (element.toVar());

            return juce::var (std::move (elements));
        }

        case Kind::object:
        {
            auto* object = new juce::DynamicObject();
            const juce::var result (object);

            forEachMember ([object] (std::string_view name, JsonValue value)
            {
                if (! name.empty())
                    object->setProperty (juce::Identifier (juce::String::fromUTF8 (name.data(), (int) name.size())), value.toVar());

                return true;
            });

            return result;
        }
    }

    return {};
}

//==============================================================================
namespace
{
constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highs = 0x8080808080808080ull;

constexpr std::uint64_t zeroByteIn (std::uint64_t w) noexcept { return (w - ones) & ~w & highs; }

// Whether any of the eight bytes ends a plain run of a string: a quote, a backslash, a control
// character or the start of a multi-byte sequence.
constexpr bool endsPlainRun (std::uint64_t w) noexcept
{
    return ((w & highs) | ((w - ones * 0x20) & ~w & highs) | zeroByteIn (w ^ (ones * '"')) | zeroByteIn (w ^ (ones * '\\'))) != 0;
}

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

int hexValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A double read in the "C" locale, for the rare text std::from_chars finds out of range
// (underflows to 0 and overflows to an infinity, which the caller refuses).
double readDoubleInCLocale (const char* start, const char* end)
{
    static const locale_t c = newlocale (LC_ALL_MASK, "C", (locale_t) nullptr);
    const std::string literal (start, end);
    return strtod_l (literal.c_str(), nullptr, c);
}
} // namespace

/** One pass over the bytes, without recursion: the containers being filled are a stack of
    node indices. The document's buffer is a NUL-ended copy of the bytes, so that looking one
    byte ahead never leaves it, and strings with escapes are decoded in place (a decoded string
    is never longer than its escaped form). */
class JsonParser
{
public:
    JsonParser (JsonDocument& d, const JsonLimits& l) : document (d), limits (l) {}

    bool run()
    {
        auto& bytes = document.bytes;
        base = bytes.data();
        p = base;
        end = base + bytes.size();

        if (bytes.size() >= 3 && (unsigned char) p[0] == 0xef && (unsigned char) p[1] == 0xbb && (unsigned char) p[2] == 0xbf)
            p += 3;

        for (;;)
        {
            // A value starts here.
            skipBlanks();

            switch (*p)
            {
                case '{':
                case '[':
                {
                    const bool isObject = *p == '{';

                    if ((int) open.size() >= limits.maximumDepth)
                        return fail ("nested deeper than allowed");

                    if (! add (isObject ? JsonKind::object : JsonKind::array))
                        return false;

                    open.push_back ((std::uint32_t) (document.nodes.size() - 1));
                    ++p;
                    skipBlanks();

                    if (*p == (isObject ? '}' : ']'))
                    {
                        ++p;
                        close();
                        break;
                    }

                    if (isObject && ! readKey())
                        return false;

                    continue;
                }

                case '"':
                    ++p;
                    if (! readString())
                        return false;
                    break;

                case 't':
                    if (! readWord ("true", JsonKind::boolean, 1))
                        return false;
                    break;

                case 'f':
                    if (! readWord ("false", JsonKind::boolean, 0))
                        return false;
                    break;

                case 'n':
                    if (! readWord ("null", JsonKind::null, 0))
                        return false;
                    break;

                case '-':
                case '0': case '1': case '2': case '3': case '4':
                case '5': case '6': case '7': case '8': case '9':
                    if (! readNumber())
                        return false;
                    break;

                default:
                    return fail (p == end ? "a value is missing" : "not a value");
            }

            // A value ended: it is counted in its container, which goes on or ends.
            for (;;)
            {
                skipBlanks();

                if (open.empty())
                    return p == end || fail ("text after the value");

                auto& container = document.nodes[open.back()];
                ++container.length;
                const bool inObject = container.kind == JsonKind::object;

                if (*p == ',')
                {
                    ++p;

                    if (inObject)
                    {
                        skipBlanks();

                        if (! readKey())
                            return false;
                    }

                    break;
                }

                if (*p != (inObject ? '}' : ']'))
                    return fail (inObject ? "expected ',' or '}'" : "expected ',' or ']'");

                ++p;
                close();
            }
        }
    }

private:
    void skipBlanks() noexcept
    {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
            ++p;
    }

    bool fail (const char* why)
    {
        document.error = "at byte " + juce::String ((juce::int64) (p - base)) + ": " + why;
        return false;
    }

    bool add (JsonKind kind)
    {
        if (document.nodes.size() >= limits.maximumValues)
            return fail ("more values than allowed");

        document.nodes.emplace_back().kind = kind;
        return true;
    }

    void close()
    {
        auto& container = document.nodes[open.back()];
        container.skip = (std::uint32_t) (document.nodes.size() - open.back());
        open.pop_back();
    }

    bool readKey()
    {
        if (*p != '"')
            return fail ("expected a member name");

        ++p;

        if (! readString())
            return false;

        skipBlanks();

        if (*p != ':')
            return fail ("expected ':'");

        ++p;
        return true;
    }

    bool readWord (const char* word, JsonKind kind, int value)
    {
        for (auto* w = word; *w != 0; ++w, ++p)
            if (*p != *w)
                return fail ("not a value");

        if (! add (kind))
            return false;

        document.nodes.back().number.integer = value;
        return true;
    }

    bool readNumber()
    {
        const char* start = p;
        const bool negative = *p == '-';

        if (negative)
            ++p;

        if (*p == '0')
            ++p;
        else if (isDigit (*p))
            while (isDigit (*p))
                ++p;
        else
            return fail ("a number without digits");

        bool integral = true;

        if (*p == '.')
        {
            ++p;

            if (! isDigit (*p))
                return fail ("a fraction without digits");

            while (isDigit (*p))
                ++p;

            integral = false;
        }

        if (*p == 'e' || *p == 'E')
        {
            ++p;

            if (*p == '+' || *p == '-')
                ++p;

            if (! isDigit (*p))
                return fail ("an exponent without digits");

            while (isDigit (*p))
                ++p;

            integral = false;
        }

        if (! add (JsonKind::integer))
            return false;

        auto& node = document.nodes.back();

        if (integral)
        {
            // Gathered as a negative number, whose range holds the lowest 64-bit value too.
            std::int64_t value = 0;
            bool fits = true;

            for (auto* d = start + (negative ? 1 : 0); d != p && fits; ++d)
                fits = ! __builtin_mul_overflow (value, 10, &value) && ! __builtin_sub_overflow (value, *d - '0', &value);

            if (fits && (negative || value != std::numeric_limits<std::int64_t>::min()))
            {
                node.number.integer = negative ? value : -value;
                return true;
            }
        }

        node.kind = JsonKind::real;
        double value = 0;
        const auto [last, error] = std::from_chars (start, p, value);

        if (error == std::errc::result_out_of_range)
            value = readDoubleInCLocale (start, p);
        else if (error != std::errc() || last != p)
            return fail ("not a number");

        if (! std::isfinite (value))
            return fail ("a number beyond a double's range");

        node.number.real = value;
        return true;
    }

    static char* putUtf8 (char* out, std::uint32_t c) noexcept
    {
        if (c < 0x80)
        {
            *out++ = (char) c;
        }
        else if (c < 0x800)
        {
            *out++ = (char) (0xc0 | (c >> 6));
            *out++ = (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            *out++ = (char) (0xe0 | (c >> 12));
            *out++ = (char) (0x80 | ((c >> 6) & 0x3f));
            *out++ = (char) (0x80 | (c & 0x3f));
        }
        else
        {
            *out++ = (char) (0xf0 | (c >> 18));
            *out++ = (char) (0x80 | ((c >> 12) & 0x3f));
            *out++ = (char) (0x80 | ((c >> 6) & 0x3f));
            *out++ = (char) (0x80 | (c & 0x3f));
        }

        return out;
    }

    bool readHex4 (std::uint32_t& value)
    {
        value = 0;

        for (int i = 0; i < 4; ++i, ++p)
        {
            const int digit = hexValue (*p);

            if (digit < 0)
                return fail ("a \\u escape without four hex digits");

            value = (value << 4) | (std::uint32_t) digit;
        }

        return true;
    }

    bool readEscape (char*& out)
    {
        ++p;   // the backslash
        const char c = *p++;

        switch (c)
        {
            case '"':  *out++ = '"'; return true;
            case '\\': *out++ = '\\'; return true;
            case '/':  *out++ = '/'; return true;
            case 'b':  *out++ = '\b'; return true;
            case 'f':  *out++ = '\f'; return true;
            case 'n':  *out++ = '\n'; return true;
            case 'r':  *out++ = '\r'; return true;
            case 't':  *out++ = '\t'; return true;
            case 'u':  break;
            default:   --p; return fail ("an unknown escape");
        }

        std::uint32_t code = 0;

        if (! readHex4 (code))
            return false;

        if (code == 0)
            return fail ("a \\u0000 escape");

        if (code >= 0xdc00 && code <= 0xdfff)
            return fail ("a low surrogate without its high one");

        if (code >= 0xd800 && code <= 0xdbff)
        {
            std::uint32_t low = 0;

            if (p[0] != '\\' || p[1] != 'u')
                return fail ("a high surrogate without its low one");

            p += 2;

            if (! readHex4 (low))
                return false;

            if (low < 0xdc00 || low > 0xdfff)
                return fail ("a high surrogate without its low one");

            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }

        out = putUtf8 (out, code);
        return true;
    }

    // One strict UTF-8 sequence of two to four bytes starting at p, copied to out.
    bool readMultiByte (char*& out)
    {
        const auto b0 = (unsigned char) p[0];
        int length = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (b0 >= 0xc2 && b0 <= 0xdf)
            length = 2;
        else if (b0 >= 0xe0 && b0 <= 0xef)
        {
            length = 3;
            low = b0 == 0xe0 ? 0xa0 : 0x80;
            high = b0 == 0xed ? 0x9f : 0xbf;
        }
        else if (b0 >= 0xf0 && b0 <= 0xf4)
        {
            length = 4;
            low = b0 == 0xf0 ? 0x90 : 0x80;
            high = b0 == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return fail ("not UTF-8");

        // Each byte is checked before the next is read: the NUL at the end stops a cut sequence.
        const auto b1 = (unsigned char) p[1];

        if (b1 < low || b1 > high)
            return fail ("not UTF-8");

        for (int i = 2; i < length; ++i)
            if ((unsigned char) p[i] < 0x80 || (unsigned char) p[i] > 0xbf)
                return fail ("not UTF-8");

        if (out != p)
            std::memmove (out, p, (std::size_t) length);

        out += length;
        p += length;
        return true;
    }

    // The first byte from p on that ends a plain run of a string (a quote, a backslash, a
    // control character or the start of a multi-byte sequence), or one of the last bytes
    // before end. Locals only, so that the compiler keeps them in registers.
    static char* plainRunEnd (char* p, const char* end) noexcept
    {
#if defined(__SSE2__)
        // Sixteen bytes at a time: as signed bytes, a control character and a byte of 0x80 or
        // above (negative) are both below 0x20.
        const auto below = _mm_set1_epi8 (0x20), quote = _mm_set1_epi8 ('"'), backslash = _mm_set1_epi8 ('\\');

        while (end - p >= 16)
        {
            const auto v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
            const auto special = _mm_or_si128 (_mm_cmplt_epi8 (v, below), _mm_or_si128 (_mm_cmpeq_epi8 (v, quote), _mm_cmpeq_epi8 (v, backslash)));

            if (const int mask = _mm_movemask_epi8 (special); mask != 0)
                return p + __builtin_ctz ((unsigned) mask);

            p += 16;
        }
#endif
        while (end - p >= 8)
        {
            std::uint64_t w;
            std::memcpy (&w, p, 8);

            if (endsPlainRun (w))
                break;

            p += 8;
        }

        return p;
    }

    // The string after its opening quote, up to and with its closing quote.
    bool readString()
    {
        char* const start = p;
        char* out = p;

        for (;;)
        {
            // The run of plain bytes, moved down behind the escapes decoded so far.
            char* const runEnd = plainRunEnd (p, end);

            if (out != p)
                std::memmove (out, p, (std::size_t) (runEnd - p));

            out += runEnd - p;
            p = runEnd;

            const auto c = (unsigned char) *p;

            if (c == '"')
                break;

            if (c == '\\')
            {
                if (! readEscape (out))
                    return false;
            }
            else if (c < 0x20)
            {
                return fail (p == end ? "a string without its end" : "a control character in a string");
            }
            else if (c < 0x80)
            {
                *out++ = *p++;
            }
            else if (! readMultiByte (out))
            {
                return false;
            }
        }

        ++p;   // the closing quote

        if (! add (JsonKind::string))
            return false;

        auto& node = document.nodes.back();
        node.offset = (std::uint32_t) (start - base);
        node.length = (std::uint32_t) (out - start);
        return true;
    }

    JsonDocument& document;
    const JsonLimits& limits;
    char* base = nullptr;
    char* p = nullptr;
    char* end = nullptr;
    std::vector<std::uint32_t> open;
};

JsonDocument JsonDocument::parse (const void* data, std::size_t size, const JsonLimits& limits)
{
    JsonDocument document;

    if (size > limits.maximumBytes || size >= std::numeric_limits<std::uint32_t>::max())
    {
        document.error = "larger than allowed";
        return document;
    }

    document.bytes.assign (static_cast<const char*> (data), size);
    document.nodes.reserve (std::min<std::size_t> (size / 32 + 4, limits.maximumValues));

    if (! JsonParser (document, limits).run())
    {
        document.nodes.clear();
        document.nodes.shrink_to_fit();
        document.bytes.clear();
    }

    return document;
}

JsonDocument JsonDocument::parse (const juce::String& text, const JsonLimits& limits)
{
    // std::strlen rather than getNumBytesAsUTF8, which walks the text a character at a time.
    const auto* bytes = text.toRawUTF8();
    return parse (bytes, std::strlen (bytes), limits);
}

juce::var parseOutsideJson (const juce::String& text, const JsonLimits& limits)
{
    const auto document = JsonDocument::parse (text, limits);
    return document.getRoot().toVar();
}

} // namespace core
