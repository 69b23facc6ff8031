#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core
{

/** Bounds on one JSON document from outside. */
struct JsonLimits
{
    std::size_t maximumBytes = 8 << 20;
    /** Arrays and objects inside one another. */
    int maximumDepth = 256;
    /** Values of every kind, object keys included (each costs 24 bytes of the tree). */
    std::size_t maximumValues = 1 << 20;
};

/** The kinds of JSON values, and the missing value of a look-up that found none. */
enum class JsonKind : std::uint8_t
{
    missing,
    null,
    boolean,
    integer,   ///< a number without fraction or exponent that fits 64 bits
    real,      ///< every other number
    string,
    array,
    object
};

/** One node of a document's tree, in document order; a container's children follow it, and
    `skip` counts the node and all its descendants (an object's member is its key's string node
    followed by the value's nodes). */
struct JsonNode
{
    JsonKind kind = JsonKind::null;
    /** A string's bytes in the document's buffer; a container's element or member count. */
    std::uint32_t offset = 0, length = 0;
    std::uint32_t skip = 1;
    union
    {
        std::int64_t integer;
        double real;
    } number { 0 };
};

class JsonDocument;

/** One value of a JsonDocument, or the missing value that a look-up of an absent member or
    element gives (every reading of a missing value is empty, false or 0). A small handle: it
    points into its document's tree, which must outlive it. Any thread. */
class JsonValue
{
public:
    using Kind = JsonKind;

    JsonValue() noexcept = default;

    Kind getKind() const noexcept { return node == nullptr ? Kind::missing : node->kind; }
    bool isMissing() const noexcept { return node == nullptr; }
    bool isNull() const noexcept { return getKind() == Kind::null; }
    bool isBool() const noexcept { return getKind() == Kind::boolean; }
    bool isNumber() const noexcept { return getKind() == Kind::integer || getKind() == Kind::real; }
    bool isString() const noexcept { return getKind() == Kind::string; }
    bool isArray() const noexcept { return getKind() == Kind::array; }
    bool isObject() const noexcept { return getKind() == Kind::object; }

    /** A boolean true; false for anything else. */
    bool isTrue() const noexcept { return isBool() && node->number.integer != 0; }

    /** A string's UTF-8 bytes, escapes decoded (empty for other kinds). */
    std::string_view getStringBytes() const noexcept;

    /** A string's text; a number or a boolean as juce::var writes it (toVar().toString());
        empty for null, arrays, objects and the missing value. */
    juce::String toString() const;

    /** A number as a double (0 for other kinds). */
    double getDouble() const noexcept;
    /** An integer as it is, a real truncated towards 0 within 64 bits (0 for other kinds). */
    std::int64_t getInteger() const noexcept;

    /** The elements of an array or the members of an object (0 for other kinds). */
    std::size_t size() const noexcept;

    /** An object's member of that name (of several, the last, as JUCE's parser keeps it), or
        the missing value. Compares the decoded bytes. */
    JsonValue operator[] (std::string_view name) const noexcept;
    JsonValue operator[] (const char* name) const noexcept { return (*this)[std::string_view (name)]; }

    /** The elements of an array, or the values of an object's members, in order. */
    class Iterator
    {
    public:
        JsonValue operator*() const noexcept { return JsonValue (members ? at + 1 : at, text); }
        Iterator& operator++() noexcept;
        bool operator!= (const Iterator& other) const noexcept { return at != other.at; }

    private:
        friend class JsonValue;
        Iterator (const JsonNode* node, const char* bytes, bool objectMembers) noexcept : at (node), text (bytes), members (objectMembers) {}
        const JsonNode* at = nullptr;
        const char* text = nullptr;
        bool members = false;
    };

    Iterator begin() const noexcept;
    Iterator end() const noexcept;

    /** The members of an object as (name, value) pairs, in order; a callback answering false
        stops. */
    template <typename Visit>
    void forEachMember (Visit&& visit) const
    {
        if (! isObject())
            return;

        for (auto* n = node + 1; n != endOfNode(); n = nextOf (n + 1))
            if (! visit (JsonValue (n, text).getStringBytes(), JsonValue (n + 1, text)))
                return;
    }

    /** The value as JUCE's JSON parser gives it: null as a void var, an integer of magnitude
        below 2^31 as an int, other integers as int64, reals as doubles, strings, arrays and
        objects (a member with an empty name, which a juce::Identifier cannot hold, is left
        out). The missing value is void. */
    juce::var toVar() const;

private:
    friend class JsonDocument;
    JsonValue (const JsonNode* n, const char* bytes) noexcept : node (n), text (bytes) {}

    const JsonNode* endOfNode() const noexcept;
    static const JsonNode* nextOf (const JsonNode* n) noexcept;

    const JsonNode* node = nullptr;
    const char* text = nullptr;
};

/** The one reader of JSON that comes from outside the program (online services' answers). One
    pass over the bytes builds a compact tree; nothing is allocated per value.

    Strict RFC 8259: any value at the top, blanks only around it; no trailing commas, comments,
    single quotes, leading zeros or unknown escapes. The bytes must be strictly valid UTF-8 (a
    leading byte-order mark is allowed); a \u escape must name a character: a high surrogate
    only with the low one after it, never a lone surrogate and never U+0000 (a juce::String
    cannot hold it). A number beyond a double's range is refused. The size, the nesting depth
    and the count of values are bounded by the limits. Any thread; no state. */
class JsonDocument
{
public:
    JsonDocument() = default;

    /** The tree of the bytes; an invalid document when they are not one JSON text within the
        limits. */
    static JsonDocument parse (const void* data, std::size_t size, const JsonLimits& limits = {});
    static JsonDocument parse (const juce::String& text, const JsonLimits& limits = {});

    bool isValid() const noexcept { return ! nodes.empty(); }
    /** The top value; the missing value for an invalid document. */
    JsonValue getRoot() const noexcept { return isValid() ? JsonValue (nodes.data(), bytes.data()) : JsonValue(); }

    /** Why the bytes were refused and at which byte ("" when valid). */
    const juce::String& getError() const noexcept { return error; }

private:
    friend class JsonParser;
    std::vector<JsonNode> nodes;
    std::string bytes;
    juce::String error;
};

/** The JSON of an answer's text as JUCE's var (JsonValue::toVar), or a void value when it is
    not a valid document within the limits. */
juce::var parseOutsideJson (const juce::String& text, const JsonLimits& limits = {});

} // namespace core
