#include "babylon/LanguageSelector.h"
#include "babylon/Languages.h"
#include "babylon/LocalisedLabel.h"
#include "babylon/Localisation.h"
#include "babylon/TranslationTables.h"
#include "core/DisplaySession.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{

struct RecordingListener : babylon::LocalisationListener
{
    void languageChanged (babylon::Localisation* l) override
    {
        heard.push_back (l->getCurrentLanguage());

        if (onChange)
            onChange();
    }

    std::vector<int> heard;
    std::function<void()> onChange;
};

// The program's start: the four embedded tables, in the program's order.
void registerEmbeddedLanguages (babylon::Localisation& localisation)
{
    for (auto language : { babylon::french, babylon::german, babylon::spanish, babylon::italian })
    {
        const auto table = babylon::getEmbeddedTranslationTable (language);
        localisation.addLanguage (language, table.text, table.size);
    }
}

class LocalisationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zindo::test::requireDisplay();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        localisation = babylon::Localisation::getInstance();
        ASSERT_NE (localisation, nullptr);
        registerEmbeddedLanguages (*localisation);
    }

    void TearDown() override
    {
        babylon::Localisation::deleteInstance();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        juce.reset();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    babylon::Localisation* localisation = nullptr;
};

TEST_F (LocalisationTest, SelectorListsTheRegisteredLanguagesInOrderWithTheNumberPlusOneAsId)
{
    localisation->setLanguage (babylon::german);
    auto selector = localisation->createLanguageSelector();

    EXPECT_EQ (selector->getName(), "LanguageSelector");
    ASSERT_EQ (selector->getNumItems(), 5);

    const char* names[] = { "English", "Fran\xc3\xa7" "ais", "Deutsch", "Espa\xc3\xb1ol", "Italiano" };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (selector->getItemText (i), juce::String (juce::CharPointer_UTF8 (names[i]))) << i;
        EXPECT_EQ (selector->getItemId (i), i + 1) << i;
    }

    EXPECT_EQ (selector->getSelectedId(), babylon::german + 1);
}

TEST_F (LocalisationTest, SelectorFollowsTheLanguageAndSwitchesItOnTheUsersChoice)
{
    auto selector = localisation->createLanguageSelector();
    RecordingListener listener;

    // A switch made elsewhere moves the selection without a change coming back.
    localisation->setLanguage (babylon::french);
    EXPECT_EQ (selector->getSelectedId(), babylon::french + 1);
    EXPECT_EQ (listener.heard, (std::vector<int> { babylon::french }));

    // The user's pick switches the language.
    selector->setSelectedId (babylon::spanish + 1, juce::sendNotificationSync);
    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::spanish);
    EXPECT_EQ (juce::translate ("Later"), juce::String (juce::CharPointer_UTF8 ("M\xc3\xa1s tarde")));
    EXPECT_EQ (listener.heard, (std::vector<int> { babylon::french, babylon::spanish }));
}

TEST_F (LocalisationTest, SettingTheCurrentLanguageAgainNotifiesNobody)
{
    RecordingListener listener;

    localisation->setLanguage (babylon::italian);
    localisation->setLanguage (babylon::italian);

    EXPECT_EQ (listener.heard, (std::vector<int> { babylon::italian }));
}

TEST_F (LocalisationTest, FrenchThenEnglishRestoresTheEnglishTexts)
{
    babylon::LocalisedLabel label ("Quit ZINDO?");
    EXPECT_EQ (label.getText(), "Quit ZINDO?");

    localisation->setLanguage (babylon::french);
    EXPECT_EQ (label.getName(), "Quit ZINDO?");
    EXPECT_EQ (label.getText(), "Quitter ZINDO ?");
    EXPECT_EQ (juce::translate ("Yes"), "Oui");
    EXPECT_EQ (juce::translate (":"), " :");
    EXPECT_EQ (juce::translate ("Stop background tasks: "),
               juce::String (juce::CharPointer_UTF8 ("Arr\xc3\xaater les t\xc3\xa2" "ches de fond : ")));
    EXPECT_EQ (juce::translate ("not in any table"), "not in any table");

    localisation->setLanguage (babylon::english);
    EXPECT_EQ (label.getText(), "Quit ZINDO?");

    for (const auto* text : { "Yes", ":", "Stop background tasks: ", "%s update available" })
        EXPECT_EQ (juce::translate (text), text);
}

TEST_F (LocalisationTest, ALanguageWithoutATableBecomesCurrentAndTranslatesNothing)
{
    RecordingListener listener;
    localisation->setLanguage (babylon::german);
    ASSERT_EQ (juce::translate ("Yes"), "Ja");

    localisation->setLanguage (babylon::dutch);

    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::dutch);
    EXPECT_EQ (juce::translate ("Yes"), "Yes");
    EXPECT_EQ (listener.heard, (std::vector<int> { babylon::german, babylon::dutch }));
}

TEST_F (LocalisationTest, PositionsOutsideTheRegistryHoldNoLanguage)
{
    EXPECT_EQ (localisation->getLanguageCount(), 5);
    EXPECT_EQ (localisation->getLanguageAt (0), babylon::english);
    EXPECT_EQ (localisation->getLanguageAt (4), babylon::italian);
    EXPECT_EQ (localisation->getLanguageAt (5), -1);
    EXPECT_EQ (localisation->getLanguageAt (-1), -1);
}

TEST_F (LocalisationTest, AListenerCreatedDuringANotificationHearsOnlyTheNextOne)
{
    std::unique_ptr<RecordingListener> late;
    RecordingListener first;
    first.onChange = [&]
    {
        if (late == nullptr)
            late = std::make_unique<RecordingListener>();
    };

    localisation->setLanguage (babylon::french);
    ASSERT_NE (late, nullptr);
    EXPECT_TRUE (late->heard.empty());

    localisation->setLanguage (babylon::german);
    EXPECT_EQ (late->heard, (std::vector<int> { babylon::german }));
}

TEST_F (LocalisationTest, ADeletedInstanceIsCreatedAgainEmptyAndNotRevivedByItsListeners)
{
    localisation->setLanguage (babylon::french);
    auto listener = std::make_unique<RecordingListener>();

    babylon::Localisation::deleteInstance();
    EXPECT_EQ (babylon::Localisation::getInstanceWithoutCreating(), nullptr);

    listener.reset();
    EXPECT_EQ (babylon::Localisation::getInstanceWithoutCreating(), nullptr);

    auto* again = babylon::Localisation::getInstance();
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getCurrentLanguage(), -1);
    EXPECT_EQ (again->getLanguageCount(), 1);
    EXPECT_EQ (again->getLanguageAt (0), babylon::english);
}

TEST_F (LocalisationTest, JuceShutdownDeletesTheInstanceAndForgetsIt)
{
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ (babylon::Localisation::getInstanceWithoutCreating(), nullptr);
}

TEST (LocalisationInstance, ThreadsAskingAtOnceShareOneInstance)
{
    babylon::Localisation::deleteInstance();

    constexpr int threadCount = 8;
    std::atomic<int> ready { 0 };
    std::vector<babylon::Localisation*> seen (threadCount);
    std::vector<std::thread> threads;

    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back ([&, i]
        {
            ++ready;
            while (ready.load() < threadCount) {}
            seen[static_cast<std::size_t> (i)] = babylon::Localisation::getInstance();
        });

    for (auto& t : threads)
        t.join();

    const std::set<babylon::Localisation*> distinct (seen.begin(), seen.end());
    EXPECT_EQ (distinct.size(), 1u);
    EXPECT_NE (*distinct.begin(), nullptr);

    babylon::Localisation::deleteInstance();
}

//==============================================================================
struct TableCase
{
    babylon::Language language;
    const char* name;
    const char* countries;
};

class EmbeddedTableTest : public ::testing::TestWithParam<TableCase>
{
};

TEST_P (EmbeddedTableTest, HasTheHeaderAndTranslatesTheProgramsTexts)
{
    const auto& param = GetParam();
    const auto table = babylon::getEmbeddedTranslationTable (param.language);
    ASSERT_NE (table.text, nullptr);

    const std::string bytes (table.text, table.size);
    EXPECT_EQ (bytes.rfind ("\xef\xbb\xbf@code\r\n#### Don't modify this ! ####\r\n", 0), 0u);
    EXPECT_TRUE (bytes.ends_with ("\r\n@endcode\r\n"));
    EXPECT_EQ (bytes.find ("\r\n# group: main\r\n\":\" = \""), bytes.find ("# group:") - 2);
    EXPECT_EQ (bytes.find ('\0'), std::string::npos) << "the size must not count the terminator";

    const juce::LocalisedStrings strings (juce::String::fromUTF8 (table.text, static_cast<int> (table.size)), false);
    EXPECT_EQ (strings.getLanguageName(), param.name);
    EXPECT_EQ (strings.getCountryCodes().joinIntoString (" "), param.countries);

    for (const auto* text : { "Quit ZINDO?", "Yes", "Stop background task: ", "Stop background tasks: ",
                              "Updating preferences", "Retrieving former settings", "%s update available",
                              "Download", "Forget", "Later", "Show in Explorer" })
    {
        EXPECT_TRUE (strings.getMappings().containsKey (text)) << param.name << ": " << text;
        EXPECT_NE (strings.translate (text), text) << param.name << ": " << text;
    }

    // Texts that are completed by the caller keep their slot and their trailing blank.
    EXPECT_TRUE (strings.translate ("%s update available").contains ("%s"));
    EXPECT_TRUE (strings.translate ("Stop background task: ").endsWith (" "));
}

INSTANTIATE_TEST_SUITE_P (Languages, EmbeddedTableTest,
                          ::testing::Values (TableCase { babylon::french, "French", "fr be mc ch lu" },
                                             TableCase { babylon::german, "German", "de ch at" },
                                             TableCase { babylon::spanish, "Spanish", "sp" },
                                             TableCase { babylon::italian, "Italian", "it" }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EmbeddedTables, OtherLanguagesHaveNone)
{
    for (auto language : { -1, 0, 5, 17 })
        EXPECT_EQ (babylon::getEmbeddedTranslationTable (language).text, nullptr) << language;
}

} // namespace
