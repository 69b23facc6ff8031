#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brelvox
{

/** The typefaces the interface prefers, by priority (0 first). A look and feel consults it to
    choose the typeface of its default font, so that the interface keeps one face on every
    machine and falls back to faces with Japanese and Chinese glyphs in that order.

    The names are those of the maker's interface ("Arial", "MS PGothic", "SimHei"); where such
    a family is not installed, as on most Linux systems, its usual free equivalent is taken
    (Liberation Sans or DejaVu Sans, Noto Sans CJK or IPA/VL Gothic, Noto Sans CJK or
    WenQuanYi).

    Message thread only. Not copyable. */
class FontFallbackList
{
public:
    struct Entry
    {
        juce::String typefaceName;
        int priority = 0;
    };

    FontFallbackList();

    /** The program's list, created on first use. */
    static FontFallbackList& getInstance();

    /** Adds a name; the list stays sorted by priority, entries of equal priority in the order
        added. A name may appear more than once. */
    void add (const juce::String& typefaceName, int priority);

    void clear();

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** The installed family that stands for the name: the name itself when installed, else the
        first installed equivalent; empty when none is installed. */
    static juce::String findInstalledFamily (const juce::String& typefaceName);

    /** The first entry, by priority, whose family (or an equivalent) is installed; empty when
        none is or the list is empty. */
    juce::String getPreferredFamily() const;

    /** For a look and feel's getTypefaceForFont: a font that asks for the default sans-serif
        face gets the preferred family in its style and size; other fonts, or an empty list,
        get JUCE's own choice. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) const;

private:
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (FontFallbackList)
};

/** Registers the interface typefaces: "Arial" as the default (priority 0), then "MS PGothic"
    (1), "SimHei" (2) and "Arial" again (3). */
void setInterfaceFonts (FontFallbackList& list);

} // namespace brelvox
