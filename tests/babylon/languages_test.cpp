#include "babylon/Languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace
{

TEST (LanguageNames, AreTheNamesOfTheSelectorAndEmptyOutsideTheList)
{
    const std::map<int, const char*> expected {
        { -1, "" },
        { 0, "English" },
        { 1, "Fran\xc3\xa7" "ais" },
        { 6, "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9" },
        { 11, "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac " }, // trailing blank kept
        { 13, "\xc4\x8d" "e\xc5\xa1tina" },
        { 15, "\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87" },
        { 17, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" },
        { 18, "" },
    };

    for (const auto& [language, name] : expected)
        EXPECT_EQ (babylon::getLanguageName (language), juce::String (juce::CharPointer_UTF8 (name))) << language;
}

TEST (WindowsLanguages, MapPrimaryAndSublanguageToTheProgramsLanguages)
{
    struct Case
    {
        int primary, sublanguage, language;
    };

    const Case cases[] = {
        { 4, 1, 15 },  // Chinese (Taiwan): traditional
        { 4, 2, 14 },  // Chinese (PRC): simplified
        { 4, 3, 14 },  // any other Chinese: simplified
        { 25, 1, 6 },  // Russian
        { 9, 2, 0 },   // English (UK)
        { 12, 1, 1 },  // French
        { 31, 1, 10 }, // Turkish
        { 17, 1, 17 }, // Japanese
        { 11, 1, -1 }, // Finnish: not spoken by the program
        { 0, 0, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (babylon::languageFromWindowsId (c.primary, c.sublanguage), c.language) << c.primary << "/" << c.sublanguage;
}

TEST (InstallerLanguage, IsUndefinedWithoutAnInstallerRecord)
{
    EXPECT_EQ (babylon::getInstallerLanguage ("Brelvox", "Zindo", "3.2.0"), -1);
}

// Sets the locale variables for one case and puts the caller's back afterwards.
class LocaleEnvironment
{
public:
    static constexpr const char* names[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

    LocaleEnvironment()
    {
        for (const auto* name : names)
            if (const char* value = std::getenv (name))
                saved[name] = value;
    }

    ~LocaleEnvironment()
    {
        for (const auto* name : names)
        {
            if (const auto it = saved.find (name); it != saved.end())
                setenv (name, it->second.c_str(), 1);
            else
                unsetenv (name);
        }
    }

    void set (const char* language, const char* all, const char* messages, const char* lang)
    {
        const char* values[] = { language, all, messages, lang };

        for (int i = 0; i < 4; ++i)
        {
            if (values[i] != nullptr)
                setenv (names[i], values[i], 1);
            else
                unsetenv (names[i]);
        }
    }

private:
    std::map<std::string, std::string> saved;
};

TEST (SystemLanguage, ComesFromTheSessionsLocaleVariables)
{
    struct Case
    {
        const char *language, *all, *messages, *lang;
        int expected;
    };

    const Case cases[] = {
        { nullptr, nullptr, nullptr, "fr_FR.UTF-8", 1 },
        { nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", 2 },
        { "it:fr", nullptr, nullptr, "fr_FR.UTF-8", 4 },           // LANGUAGE first
        { ":pt_BR:fr", nullptr, nullptr, "en_US.UTF-8", 7 },       // its first non-empty entry
        { "", "es_ES.UTF-8", nullptr, "fr_FR.UTF-8", 3 },          // empty LANGUAGE is unset
        { nullptr, "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", 6 }, // then LC_ALL
        { nullptr, nullptr, "nl_NL.UTF-8", "de_DE.UTF-8", 5 },     // then LC_MESSAGES
        { nullptr, nullptr, nullptr, "zh_TW.UTF-8", 15 },
        { nullptr, nullptr, nullptr, "zh_HK.UTF-8", 15 },
        { nullptr, nullptr, nullptr, "zh_CN.UTF-8", 14 },
        { nullptr, nullptr, nullptr, "zh_SG.UTF-8", 14 },
        { nullptr, nullptr, nullptr, "zh", 14 },
        { nullptr, nullptr, nullptr, "ja_JP.UTF-8", 17 },
        { nullptr, nullptr, nullptr, "fi_FI.UTF-8", -1 },          // a language the program lacks
        { nullptr, "C", nullptr, "fr_FR.UTF-8", -1 },              // C overrides what follows
        { nullptr, nullptr, nullptr, "C.UTF-8", -1 },
        { nullptr, nullptr, nullptr, "POSIX", -1 },
        { nullptr, nullptr, nullptr, nullptr, -1 },
    };

    LocaleEnvironment environment;

    for (const auto& c : cases)
    {
        environment.set (c.language, c.all, c.messages, c.lang);
        EXPECT_EQ (babylon::getSystemLanguage(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
            << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

} // namespace
