#include "TitlerFonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace video
{

namespace
{
/** The font fontconfig matches for the pattern (substituted first); null when none. The
    caller destroys the result. */
FcPattern* matchPattern (FcPattern* pattern)
{
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    FcResult result = FcResultNoMatch;
    return FcFontMatch (nullptr, pattern, &result);
}

juce::String familyOf (FcPattern* match)
{
    FcChar8* name = nullptr;

    if (match != nullptr && FcPatternGetString (match, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (name));

    return {};
}

/** The family fontconfig chooses for one character, empty when no installed font has it. */
juce::String familyForCharacter (juce::juce_wchar character)
{
    static std::mutex lock;
    static std::map<juce::juce_wchar, juce::String> known;
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = known.find (character); found != known.end())
        return found->second;

    juce::String family;
    auto* pattern = FcPatternCreate();
    auto* characters = FcCharSetCreate();
    FcCharSetAddChar (characters, (FcChar32) character);
    FcPatternAddCharSet (pattern, FC_CHARSET, characters);

    if (auto* match = matchPattern (pattern))
    {
        FcCharSet* has = nullptr;

        if (FcPatternGetCharSet (match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar (has, (FcChar32) character))
            family = familyOf (match);

        FcPatternDestroy (match);
    }

    FcCharSetDestroy (characters);
    FcPatternDestroy (pattern);
    known[character] = family;
    return family;
}
} // namespace

juce::String installedFamilyFor (const juce::String& family)
{
    auto* pattern = FcNameParse (reinterpret_cast<const FcChar8*> (family.toRawUTF8()));

    if (pattern == nullptr)
        return family;

    juce::String installed;

    if (auto* match = matchPattern (pattern))
    {
        installed = familyOf (match);
        FcPatternDestroy (match);
    }

    FcPatternDestroy (pattern);
    return installed.isNotEmpty() ? installed : family;
}

std::vector<std::vector<TitlerFontRun>> fallbackRuns (const juce::String& family, const juce::String& text)
{
    auto* pattern = FcNameParse (reinterpret_cast<const FcChar8*> (family.toRawUTF8()));

    if (pattern == nullptr)
        return {};

    auto* match = matchPattern (pattern);
    FcPatternDestroy (pattern);

    if (match == nullptr)
        return {};

    const auto own = familyOf (match);
    FcCharSet* ownCharacters = nullptr;
    FcPatternGetCharSet (match, FC_CHARSET, 0, &ownCharacters);

    std::vector<std::vector<TitlerFontRun>> lines (1);
    bool needed = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto character = *p;

        if (character == '\n')
        {
            lines.emplace_back();
            continue;
        }

        juce::String runFamily = own;

        if (! juce::CharacterFunctions::isWhitespace (character) && ownCharacters != nullptr
            && ! FcCharSetHasChar (ownCharacters, (FcChar32) character))
        {
            if (const auto other = familyForCharacter (character); other.isNotEmpty())
            {
                runFamily = other;
                needed = true;
            }
        }

        auto& line = lines.back();

        if (line.empty() || line.back().family != runFamily)
            line.push_back ({ runFamily, {} });

        line.back().text += juce::String::charToString (character);
    }

    FcPatternDestroy (match);

    if (! needed)
        return {};

    return lines;
}

} // namespace video
