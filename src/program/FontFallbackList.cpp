#include "program/FontFallbackList.h"

#include <algorithm>

namespace brelvox
{

namespace
{
/** Families installed on this machine, read once: fonts are not installed while the program
    runs often enough to justify asking the system every time. */
const juce::StringArray& getInstalledFamilies()
{
    static const juce::StringArray families = juce::Font::findAllTypefaceNames();
    return families;
}

juce::StringArray getEquivalents (const juce::String& typefaceName)
{
    if (typefaceName.equalsIgnoreCase ("Arial"))
        return { "Liberation Sans", "Arimo", "DejaVu Sans" };

    if (typefaceName.equalsIgnoreCase ("MS PGothic"))
        return { "Noto Sans CJK JP", "IPAPGothic", "VL PGothic", "Droid Sans Japanese" };

    if (typefaceName.equalsIgnoreCase ("SimHei"))
        return { "Noto Sans CJK SC", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Droid Sans Fallback" };

    return {};
}
} // namespace

FontFallbackList::FontFallbackList() = default;

FontFallbackList& FontFallbackList::getInstance()
{
    static FontFallbackList list;
    return list;
}

void FontFallbackList::add (const juce::String& typefaceName, int priority)
{
    const auto position = std::upper_bound (entries.begin(), entries.end(), priority,
                                            [] (int value, const Entry& entry) { return value < entry.priority; });
    entries.insert (position, Entry { typefaceName, priority });
}

void FontFallbackList::clear()
{
    entries.clear();
}

juce::String FontFallbackList::findInstalledFamily (const juce::String& typefaceName)
{
    const auto& installed = getInstalledFamilies();

    if (installed.contains (typefaceName, true))
        return installed[installed.indexOf (typefaceName, true)];

    for (const auto& equivalent : getEquivalents (typefaceName))
        if (installed.contains (equivalent, true))
            return installed[installed.indexOf (equivalent, true)];

    return {};
}

juce::String FontFallbackList::getPreferredFamily() const
{
    for (const auto& entry : entries)
    {
        const auto family = findInstalledFamily (entry.typefaceName);

        if (family.isNotEmpty())
            return family;
    }

    return {};
}

juce::Typeface::Ptr FontFallbackList::getTypefaceForFont (const juce::Font& font) const
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        const auto family = getPreferredFamily();

        if (family.isNotEmpty())
        {
            auto chosen = font;
            chosen.setTypefaceName (family);
            return juce::Typeface::createSystemTypefaceFor (chosen);
        }
    }

    return juce::Font::getDefaultTypefaceForFont (font);
}

void setInterfaceFonts (FontFallbackList& list)
{
    list.add ("Arial", 0);
    list.add ("MS PGothic", 1);
    list.add ("SimHei", 2);
    list.add ("Arial", 3);
}

} // namespace brelvox
