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

struct Choice
{
    juce::String family;
    juce::Typeface::Ptr typeface;
};

/** A typeface read from a font file JUCE does not scan; only a file's first face can be read
    so, and no file larger than a big collection. */
juce::Typeface::Ptr typefaceFromFile (const juce::String& path, int index)
{
    static std::map<juce::String, juce::Typeface::Ptr> loaded;

    if (const auto found = loaded.find (path); found != loaded.end())
        return found->second;

    juce::Typeface::Ptr typeface;
    const juce::File file (path);

    if (index == 0 && file.existsAsFile() && file.getSize() <= 64 * 1024 * 1024)
    {
        juce::MemoryBlock data;

        if (file.loadFileAsData (data))
            typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    loaded[path] = typeface;
    return typeface;
}

/** The family fontconfig chooses for one character, empty when no installed font has it. */
Choice familyForCharacter (juce::juce_wchar character)
{
    static std::mutex lock;
    static std::map<juce::juce_wchar, Choice> known;
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = known.find (character); found != known.end())
        return found->second;

    Choice family;
    auto* pattern = FcPatternCreate();
    auto* characters = FcCharSetCreate();
    FcCharSetAddChar (characters, (FcChar32) character);
    FcPatternAddCharSet (pattern, FC_CHARSET, characters);

    if (auto* match = matchPattern (pattern))
    {
        FcCharSet* has = nullptr;

        if (FcPatternGetCharSet (match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar (has, (FcChar32) character))
        {
            family.family = familyOf (match);
            FcChar8* path = nullptr;
            int index = 0;
            FcPatternGetInteger (match, FC_INDEX, 0, &index);

            if (FcPatternGetString (match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr
                && ! juce::File (juce::String::fromUTF8 (reinterpret_cast<const char*> (path))).hasFileExtension ("ttf;pfb;pcf;otf"))
            {
                family.typeface = typefaceFromFile (juce::String::fromUTF8 (reinterpret_cast<const char*> (path)), index);

                if (family.typeface == nullptr)
                    family.family.clear();
            }
        }

        FcPatternDestroy (match);
    }

    FcCharSetDestroy (characters);
    FcPatternDestroy (pattern);
    known[character] = family;
    return family;
}
} // namespace

juce::Font TitlerFontRun::font (float height, int style) const
{
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (height);

    return juce::Font (family, height, style);
}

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

        Choice choice { own, nullptr };

        if (! juce::CharacterFunctions::isWhitespace (character) && ownCharacters != nullptr
            && ! FcCharSetHasChar (ownCharacters, (FcChar32) character))
        {
            if (auto other = familyForCharacter (character); other.family.isNotEmpty())
            {
                choice = other;
                needed = true;
            }
        }

        auto& line = lines.back();

        if (line.empty() || line.back().family != choice.family)
            line.push_back ({ choice.family, {}, choice.typeface });

        line.back().text += juce::String::charToString (character);
    }

    FcPatternDestroy (match);

    if (! needed)
        return {};

    return lines;
}

} // namespace video
