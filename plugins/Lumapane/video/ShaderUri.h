#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace video
{

/** A picture program's address: a base name naming the program, optionally "/" and anything,
    optionally "?" and name=value pairs joined by "&" (starting values of its parameters).
    Examples: "brelvox_transition_wipe/?softEdge=0.1&angle=0.0", "brelvox_fx_swirl/&time=1".

    The addresses come from the transition and effect documents, which the user may edit, so
    they are read as outside input: a text longer than `maxLength` or with more than `maxPairs`
    pieces in its query is refused whole (`isValid` false), and a base name that is not a plain
    program name (letters, digits and "_") selects nothing but the identity program.

    A plain value type; any thread. */
class ShaderUri
{
public:
    static constexpr int maxLength = 4096;
    static constexpr int maxPairs = 64;
    static constexpr int maxNameLength = 128;
    static constexpr const char* identityProgram = "brelvox_fx_identity";

    struct Pair
    {
        juce::String name;
        /** The decoded value's bytes (a decoded "%00" stays in them). */
        std::string value;

        /** The value read as a leading decimal number; 0 when it does not start with one. */
        float number() const noexcept;
        juce::String text() const;
    };

    ShaderUri() = default;
    static ShaderUri parse (const juce::String& text);

    bool isValid() const noexcept { return valid; }
    const juce::String& getBaseName() const noexcept { return baseName; }
    const std::vector<Pair>& getPairs() const noexcept { return pairs; }
    /** The text holds "time=" somewhere: the program moves by itself, frames keep coming. */
    bool isAnimated() const noexcept { return animated; }

    /** The base name when it can name a program (a valid address, a plain name), else the
        identity program. */
    juce::String getProgramBase() const;

    /** Letters, digits and "_" only, 1 to `maxNameLength` characters: never a path. */
    static bool isPlainProgramName (const juce::String& name);

    /** A decimal number at the start of the bytes (sign, digits, fraction, exponent), 0 when
        there is none or it does not fit a float. */
    static float leadingNumber (const char* data, size_t size) noexcept;

    /** "+" becomes a blank and "%" with two hexadecimal digits that byte; anything else, a
        lone "%" at the end included, is taken as it is. */
    static std::string decode (const juce::String& text);

private:
    bool valid = false;
    bool animated = false;
    juce::String baseName;
    std::vector<Pair> pairs;
};

/** Routes of the four mixer inputs A to D: -1 left side, 0 through, 1 right side. */
using Routes = std::array<int, 4>;

/** "L", "T" or "R" for a route of -1, 0 or 1; "X" for any other. */
juce::String routeLetter (int route);

/** "_A" r(A) "_C" r(C) "_B" r(B) "_D" r(D): the variant a mixer-type plane draws with. */
juce::String routingSuffix (const Routes& routes);

/** The suffixes of the 16 variants the archive unrolls a transition into: A and C on "L" or
    "T", B and D on "R" or "T". */
const juce::StringArray& routingVariantSuffixes();

/** Whether the embedded archive declares a program of that name (a program script named after
    it, or after it without a routing variant's suffix). Needs no engine. */
bool isArchiveProgram (const juce::String& programName);

/** The program an address selects: its base name, with the routing suffix when routes are given
    (mixer-type planes), when `isServed` knows it; otherwise the identity program. */
juce::String programNameFor (const ShaderUri& uri, const Routes* routes,
                             const std::function<bool (const juce::String&)>& isServed);

} // namespace video
