#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "babylon/TranslationTables.h"
#include "settings/LanguageBinding.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr int languageKey = static_cast<int> (0xff020080);
constexpr int otherKey = static_cast<int> (0xff020000);

// Declares "routingMode" and "Language" the way the program's provider does (integers, 0).
struct LanguageProvider : settings::SettingsProvider
{
    int getNumProperties() override { return 2; }
    void getPropertyIds (juce::Array<int>& ids) override { ids.addArray ({ otherKey, languageKey }); }

    int getProperty (int key, settings::SettingDescriptor& descriptor) override
    {
        descriptor.declareSimple (key == languageKey ? "Language" : "routingMode", settings::PropertyValue (0));
        return 0;
    }
};

struct SettingsRecorder : settings::SettingsListener
{
    void settingChanged (settings::SettingsManager*, int key) override { keys.push_back (key); }
    std::vector<int> keys;
};

struct LanguageRecorder : babylon::LocalisationListener
{
    void languageChanged (babylon::Localisation* l) override { languages.push_back (l->getCurrentLanguage()); }
    std::vector<int> languages;
};

class LanguageBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        localisation = babylon::Localisation::getInstance();

        for (auto language : { babylon::french, babylon::german, babylon::spanish, babylon::italian })
        {
            const auto table = babylon::getEmbeddedTranslationTable (language);
            localisation->addLanguage (language, table.text, table.size);
        }

        manager = std::make_unique<settings::SettingsManager>();
        LanguageProvider provider;
        manager->registerProvider (provider);
        manager->addListener (&settingsHeard);
    }

    void TearDown() override
    {
        manager->removeListener (&settingsHeard);
        binding.reset();
        manager.reset();
        babylon::Localisation::deleteInstance();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    int languageSetting() { return manager->getProperty (languageKey).getInt(); }

    juce::ScopedJuceInitialiser_GUI juce;
    babylon::Localisation* localisation = nullptr;
    std::unique_ptr<settings::SettingsManager> manager;
    std::unique_ptr<settings::LanguageBinding> binding;
    SettingsRecorder settingsHeard;
};

TEST_F (LanguageBindingTest, ALanguageSwitchIsWrittenIntoTheSettingOnce)
{
    binding = std::make_unique<settings::LanguageBinding> (*manager, languageKey);
    LanguageRecorder languagesHeard;

    localisation->setLanguage (babylon::french);

    EXPECT_EQ (languageSetting(), babylon::french);
    EXPECT_EQ (settingsHeard.keys, (std::vector<int> { languageKey }));
    EXPECT_EQ (languagesHeard.languages, (std::vector<int> { babylon::french }));
}

TEST_F (LanguageBindingTest, ASettingChangeSwitchesTheLanguageOnce)
{
    binding = std::make_unique<settings::LanguageBinding> (*manager, languageKey);
    LanguageRecorder languagesHeard;

    manager->setProperty (languageKey, settings::PropertyValue (static_cast<int> (babylon::german)));

    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::german);
    EXPECT_EQ (juce::translate ("Yes"), "Ja");
    EXPECT_EQ (settingsHeard.keys, (std::vector<int> { languageKey }));
    EXPECT_EQ (languagesHeard.languages, (std::vector<int> { babylon::german }));

    // Other settings leave the language alone.
    manager->setProperty (otherKey, settings::PropertyValue (3));
    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::german);
}

TEST_F (LanguageBindingTest, ASetFromAWorkerThreadSwitchesTheLanguageOnTheMessageThread)
{
    binding = std::make_unique<settings::LanguageBinding> (*manager, languageKey);

    std::thread worker ([this] { manager->setProperty (languageKey, settings::PropertyValue (static_cast<int> (babylon::italian))); });
    worker.join();
    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::english); // the setting's value when bound

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return localisation->getCurrentLanguage() == babylon::italian; }));
    EXPECT_EQ (languageSetting(), babylon::italian);
}

TEST_F (LanguageBindingTest, ReadingTheSettingsSwitchesTheLanguage)
{
    binding = std::make_unique<settings::LanguageBinding> (*manager, languageKey);

    juce::PropertySet stored;
    stored.setValue ("Language", static_cast<int> (babylon::spanish));
    manager->loadFrom (stored);

    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::spanish);
    EXPECT_EQ (languageSetting(), babylon::spanish);
}

TEST_F (LanguageBindingTest, TheLanguageTakesTheSettingsValueWhenTheBindingIsMade)
{
    manager->setProperty (languageKey, settings::PropertyValue (static_cast<int> (babylon::french)));
    EXPECT_EQ (localisation->getCurrentLanguage(), -1);

    binding = std::make_unique<settings::LanguageBinding> (*manager, languageKey);

    EXPECT_EQ (manager->getLanguageSettingKey(), languageKey);
    EXPECT_EQ (localisation->getCurrentLanguage(), babylon::french);
}

TEST_F (LanguageBindingTest, WithoutTheKeyALanguageSwitchWritesNothing)
{
    // Never bound, then bound and released: the manager has no language key either way.
    for (bool bindFirst : { false, true })
    {
        if (bindFirst)
        {
            binding = std::make_unique<settings::LanguageBinding> (*manager, languageKey);
            binding.reset();
            EXPECT_EQ (manager->getLanguageSettingKey(), 0);
        }

        settingsHeard.keys.clear();
        localisation->setLanguage (bindFirst ? babylon::german : babylon::french);

        EXPECT_EQ (languageSetting(), 0) << bindFirst;
        EXPECT_TRUE (settingsHeard.keys.empty()) << bindFirst;
    }
}

TEST_F (LanguageBindingTest, OutlivingTheLocalisationIsHarmless)
{
    binding = std::make_unique<settings::LanguageBinding> (*manager, languageKey);
    babylon::Localisation::deleteInstance();

    binding.reset();
    EXPECT_EQ (babylon::Localisation::getInstanceWithoutCreating(), nullptr);
}

} // namespace
