#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace babylon
{

/** The language numbers the program knows, in the order of their names. */
enum Language : std::int32_t
{
    noLanguage = -1,
    english = 0,
    french,
    german,
    spanish,
    italian,
    dutch,
    russian,
    portuguese,
    swedish,
    danish,
    turkish,
    greek,
    hungarian,
    czech,
    simplifiedChinese,
    traditionalChinese,
    korean,
    japanese,
    languageCount
};

/** The language's own name as the selector shows it ("Français", "Deutsch", ...); the empty
    text for a number outside the known languages. */
juce::String getLanguageName (std::int32_t language);

/** The language of a Windows language number (primary and sublanguage parts); -1 for a
    primary language the program does not speak. Chinese with sublanguage 1 (Taiwan) is
    traditional Chinese, any other Chinese is simplified. */
std::int32_t languageFromWindowsId (int primary, int sublanguage);

/** The language the installer was run in, looked up by the installer's key name (company,
    full name, version). Linux has no installer record, so this answers -1. */
std::int32_t getInstallerLanguage (const juce::String& part1, const juce::String& part2, const juce::String& part3);

/** The language of the user's session: the first entry of LANGUAGE, else the locale of
    LC_ALL, LC_MESSAGES or LANG, the first that is set. -1 for the "C"/"POSIX" locale, for no
    setting at all and for a language the program does not speak. */
std::int32_t getSystemLanguage();

} // namespace babylon
