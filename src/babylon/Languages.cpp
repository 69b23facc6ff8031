#include "babylon/Languages.h"

#include "core/OutsideText.h"

#include <cstdlib>

namespace babylon
{

namespace
{

// One text, split once: the selector's names in language-number order. Greek carries a
// trailing blank, as it always has.
constexpr const char* languageNames = "English\n"
                                      "Français\n"
                                      "Deutsch\n"
                                      "Español\n"
                                      "Italiano\n"
                                      "Nederlands\n"
                                      "Русский\n"
                                      "Português\n"
                                      "Svenska\n"
                                      "Dansk\n"
                                      "Türkçe\n"
                                      "Ελληνικά \n"
                                      "Magyar\n"
                                      "čeština\n"
                                      "简体中文\n"
                                      "繁體中文\n"
                                      "한국어\n"
                                      "日本語";

const juce::StringArray& getLanguageNames()
{
    static const juce::StringArray names = juce::StringArray::fromLines (juce::CharPointer_UTF8 (languageNames));
    return names;
}

// Windows primary language numbers.
constexpr int windowsChinese = 4;
constexpr int windowsTraditionalChineseSub = 1; // Taiwan
constexpr int windowsSimplifiedChineseSub = 2;  // PRC

struct WindowsLanguage
{
    const char* isoCode; // ISO 639-1
    int primary;
    std::int32_t language;
};

constexpr WindowsLanguage windowsLanguages[] = {
    { "en", 9, english },    { "fr", 12, french },    { "de", 7, german },        { "es", 10, spanish },
    { "it", 16, italian },   { "nl", 19, dutch },     { "ru", 25, russian },      { "pt", 22, portuguese },
    { "sv", 29, swedish },   { "da", 6, danish },     { "tr", 31, turkish },      { "el", 8, greek },
    { "hu", 14, hungarian }, { "cs", 5, czech },      { "zh", windowsChinese, -1 }, { "ko", 18, korean },
    { "ja", 17, japanese },
};

struct WindowsId
{
    int primary = 0;
    int sublanguage = 0;
};

// "zh_TW.UTF-8@modifier" -> language "zh", territory "TW". Chinese is the only language whose
// territory decides the program's language: Taiwan, Hong Kong and Macau write traditional
// characters.
WindowsId windowsIdFromLocaleName (const juce::String& name)
{
    const auto locale = name.upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false);
    const auto language = locale.upToFirstOccurrenceOf ("_", false, false).toLowerCase();
    const auto territory = locale.fromFirstOccurrenceOf ("_", false, false).toUpperCase();

    for (const auto& entry : windowsLanguages)
    {
        if (language != entry.isoCode)
            continue;

        if (entry.primary != windowsChinese)
            return { entry.primary, 1 };

        const bool traditional = territory == "TW" || territory == "HK" || territory == "MO";
        return { windowsChinese, traditional ? windowsTraditionalChineseSub : windowsSimplifiedChineseSub };
    }

    return {};
}

juce::String environment (const char* name)
{
    return core::environmentText (name, core::TextFallback::refuse);
}

// The locale that decides the language of messages, as gettext picks it.
juce::String sessionLocaleName()
{
    for (const auto& entry : juce::StringArray::fromTokens (environment ("LANGUAGE"), ":", ""))
        if (entry.isNotEmpty())
            return entry;

    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const auto value = environment (variable); value.isNotEmpty())
            return value;

    return {};
}

} // namespace

juce::String getLanguageName (std::int32_t language)
{
    const auto& names = getLanguageNames();
    return language >= 0 && language < names.size() ? names[language] : juce::String();
}

std::int32_t languageFromWindowsId (int primary, int sublanguage)
{
    if (primary == windowsChinese)
        return sublanguage == windowsTraditionalChineseSub ? traditionalChinese : simplifiedChinese;

    for (const auto& entry : windowsLanguages)
        if (entry.primary == primary)
            return entry.language;

    return noLanguage;
}

std::int32_t getInstallerLanguage (const juce::String&, const juce::String&, const juce::String&)
{
    // No installer on Linux records the language it ran in.
    return noLanguage;
}

std::int32_t getSystemLanguage()
{
    const auto name = sessionLocaleName();
    const auto locale = name.upToFirstOccurrenceOf (".", false, false);

    if (locale.isEmpty() || locale == "C" || locale == "POSIX")
        return noLanguage;

    const auto id = windowsIdFromLocaleName (name);
    return id.primary != 0 ? languageFromWindowsId (id.primary, id.sublanguage) : noLanguage;
}

} // namespace babylon
