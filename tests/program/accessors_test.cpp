#include "control/ControlCenter.h"
#include "core/ProcessSingleton.h"
#include "program/Accessors.h"
#include "program/AliasRegistry.h"
#include "program/Program.h"
#include "program/ZindoReleaseProgram.h"
#include "settings/SettingsFile.h"
#include "task/TaskManager.h"
#include "velqa/core/audio/MiniFxFactory.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "vmod/InfoLookAndFeel.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

/** A frame whose members are all set, each different from what another program would give. */
class FullProgram : public program::Program
{
public:
    FullProgram()
        : Program ("Tester", "Acme", "com.acme.tester", program::Version (1, 4, 2, "Beta2"),
                   juce::URL ("https://acme.example/products"), juce::URL ("https://acme.example/controllers"))
    {
        setAliasTranslator (&aliases);
    }

    ~FullProgram() override { setAliasTranslator (nullptr); }

    int runApplication() override { return 0; }
    juce::String getUpperCaseName() const override { return "TESTER"; }
    juce::String getCompanyName() const override { return "Acme Incorporated"; }
    juce::File getDataFolder() const override { return juce::File ("/tmp/acme-data"); }
    task::TaskManager* getTaskManager() override { return &tasks; }

    using Program::setControlCenter;
    using Program::setSettingsManager;

    brelvox::AliasRegistry aliases;
    task::TaskManager tasks { 1 };
};

/** Sets a translation table for the test's lifetime. */
class ScopedTranslation
{
public:
    explicit ScopedTranslation (const juce::String& table)
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n" + table, false));
    }

    ~ScopedTranslation() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};

} // namespace

//==============================================================================
TEST (ProgramAccessors, EveryAccessorAnswersTheProgramsMember)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile settingsFile ("settings");
    FullProgram tester;

    EXPECT_EQ (program::getSettingsManager(), nullptr);
    EXPECT_EQ (program::getControlCenter(), nullptr);

    tester.setSettingsManager (std::make_unique<settings::SettingsFile> (settings::CmdLineOptions(), settingsFile.getFile()));
    tester.setControlCenter (std::make_unique<control::ControlCenter>());

    EXPECT_EQ (program::getProgramName(), "Tester");
    EXPECT_EQ (program::getUpperCaseName(), "TESTER");
    EXPECT_EQ (program::getFullName(), "Tester Beta2");
    // The company short name, not the program's fuller company name.
    EXPECT_EQ (program::getCompanyName(), "Acme");
    EXPECT_EQ (program::getApplicationId(), "com.acme.tester");
    EXPECT_EQ (&program::getVersion(), &tester.getVersion());
    EXPECT_EQ (program::getWebPageUrl (false).toString (true), "https://acme.example/products");
    EXPECT_EQ (program::getWebPageUrl (true).toString (true), "https://acme.example/controllers");
    EXPECT_EQ (program::getSettingsManager(), tester.getSettingsManager());
    EXPECT_NE (program::getSettingsManager(), nullptr);
    EXPECT_EQ (program::getControlCenter(), tester.getControlCenter());
    EXPECT_NE (program::getControlCenter(), nullptr);
    EXPECT_EQ (program::getAliasRegistry(), &tester.aliases);
    EXPECT_EQ (program::getTaskManager(), &tester.tasks);
    EXPECT_EQ (program::getDataFolder(), juce::File ("/tmp/acme-data"));

    tester.setSettingsManager (nullptr);
    tester.setControlCenter (nullptr);
    EXPECT_EQ (program::getSettingsManager(), nullptr);
    EXPECT_EQ (program::getControlCenter(), nullptr);
}

TEST (ProgramAccessors, TheProductAnswersItsIdentity)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ZindoReleaseProgram zindo;

    EXPECT_EQ (program::getProgramName(), "Zindo");
    EXPECT_EQ (program::getFullName(), "Zindo");
    EXPECT_EQ (program::getUpperCaseName(), "ZINDO");
    EXPECT_EQ (program::getCompanyName(), "Brelvox");
    EXPECT_EQ (program::getVersion().toString (false, false), "3.2.0");
    EXPECT_EQ (program::getTaskManager(), zindo.getTaskManager());
    EXPECT_NE (program::getTaskManager(), nullptr);
    EXPECT_EQ (program::getAliasRegistry(), zindo.getAliasTranslator());
    EXPECT_EQ (program::getDataFolder(), zindo.getDataFolder());
}

TEST (ProgramAccessors, WithoutAProgramTheyAnswerNothing)
{
    ASSERT_EQ (program::Program::getInstance(), nullptr);

    EXPECT_TRUE (program::getProgramName().isEmpty());
    EXPECT_TRUE (program::getFullName().isEmpty());
    EXPECT_TRUE (program::getCompanyName().isEmpty());
    EXPECT_EQ (program::getVersion().toString (false, false), "0.0.0");
    EXPECT_TRUE (program::getWebPageUrl (false).isEmpty());
    EXPECT_EQ (program::getSettingsManager(), nullptr);
    EXPECT_EQ (program::getControlCenter(), nullptr);
    EXPECT_EQ (program::getAliasRegistry(), nullptr);
    EXPECT_EQ (program::getTaskManager(), nullptr);
    EXPECT_EQ (program::getDataFolder(), juce::File());
}

TEST (ProgramAccessors, AWebPageFollowsItsTranslationAndStaysWithoutOne)
{
    FullProgram tester;

    EXPECT_EQ (program::getWebPageUrl (false).toString (true), "https://acme.example/products");

    const ScopedTranslation translation ("\"https://acme.example/products\" = \"https://acme.example/de/produkte\"");
    EXPECT_EQ (program::getWebPageUrl (false).toString (true), "https://acme.example/de/produkte");
    EXPECT_EQ (program::getWebPageUrl (true).toString (true), "https://acme.example/controllers");
}

//==============================================================================
TEST (SharedFunctions, ATooltipIsTranslatedAndKeepsItsLeadingEllipsisAtTheEnd)
{
    const ScopedTranslation translation ("\"word\" = \"Wort\"\n\"Load a track\" = \"Titel laden\"");

    struct Case
    {
        const char* tooltip;
        const char* shown;
    };

    const Case cases[] = {
        { "word", "Wort" },
        { "...word", "Wort..." },
        { "...Load a track", "Titel laden..." },
        { "word...", "word..." },      // only a leading ellipsis is moved
        { "...other", "other..." },    // no translation: the word itself
        { "...", "..." },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (brelvox::getTooltipText (c.tooltip), juce::String (c.shown)) << c.tooltip;
}

TEST (SharedFunctions, OneHotBytesDecodeToTheirPositionAndTheByteTestHoldsOnlyFor32)
{
    for (int value = 0; value < 256; ++value)
    {
        const auto byte = static_cast<std::uint8_t> (value);
        const int expected = value == 2 ? 1 : value == 4 ? 2 : value == 8 ? 3 : 0;

        EXPECT_EQ (brelvox::decodeOneHot (byte), expected) << value;
        EXPECT_EQ (brelvox::isThirtyTwo (byte), value == 32) << value;
    }
}

TEST (SharedFunctions, LookAndFeelFactoriesHandOverANewObjectEachTime)
{
    juce::ScopedJuceInitialiser_GUI juce;

    auto first = brelvox::createCollectionLookAndFeel();
    auto second = brelvox::createCollectionLookAndFeel();
    auto info = brelvox::createInfoLookAndFeel();

    ASSERT_NE (first, nullptr);
    ASSERT_NE (info, nullptr);
    EXPECT_NE (first.get(), second.get());
}

namespace
{
struct TrackedFactory : public velqa::MiniFxFactory
{
    TrackedFactory (velqa::MiniFxDescriptorList* lists, bool& deletedFlag) : MiniFxFactory (lists), deleted (deletedFlag) {}
    ~TrackedFactory() override { deleted = true; }
    bool& deleted;
};
} // namespace

TEST (SharedFunctions, TheFullCreatorMakesAFactoryPerCallAndACreatorDeletesTheOneItHolds)
{
    vsp::initialise(); // the catalogue's effects run on the vector back end
    bool deleted = false;
    velqa::MiniFxDescriptorList lists[2], otherLists[2], heldLists[2];

    {
        velqa::FullMiniFxFactoryCreator creator;
        const auto factory = creator.createFactory (lists);
        ASSERT_NE (factory, nullptr);
        EXPECT_EQ (&factory->getDescriptorList (1), &lists[1]);
        EXPECT_NE (creator.createFactory (otherLists).get(), factory.get());
        EXPECT_EQ (creator.getFactory(), nullptr);

        creator.setFactory (std::make_unique<TrackedFactory> (heldLists, deleted));
        EXPECT_EQ (&creator.getFactory()->getDescriptorList (0), &heldLists[0]);
        EXPECT_FALSE (deleted);
    }

    EXPECT_TRUE (deleted);
}

//==============================================================================
namespace
{
struct Counted
{
    static inline std::atomic<int> constructed { 0 };
    static inline std::atomic<int> destroyed { 0 };
    static inline core::ProcessSingleton<Counted>* holderSeenFromConstructor = nullptr;
    static inline Counted* answerDuringConstruction = reinterpret_cast<Counted*> (1);

    Counted()
    {
        ++constructed;

        if (holderSeenFromConstructor != nullptr)
            answerDuringConstruction = holderSeenFromConstructor->get();
    }

    ~Counted() { ++destroyed; }
};
} // namespace

TEST (ProcessSingleton, ADeletedSingletonIsNotCreatedAgain)
{
    Counted::constructed = 0;
    Counted::destroyed = 0;
    core::ProcessSingleton<Counted> holder;

    EXPECT_EQ (holder.getWithoutCreating(), nullptr);
    auto* first = holder.get();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (holder.get(), first);
    EXPECT_EQ (Counted::constructed, 1);

    holder.destroy();
    EXPECT_EQ (Counted::destroyed, 1);
    EXPECT_EQ (holder.get(), nullptr);
    EXPECT_EQ (holder.get(), nullptr);
    EXPECT_EQ (Counted::constructed, 1);
}

TEST (ProcessSingleton, AskingFromInsideTheConstructorAnswersNoneInsteadOfRecursing)
{
    core::ProcessSingleton<Counted> holder;
    Counted::holderSeenFromConstructor = &holder;

    auto* object = holder.get();
    Counted::holderSeenFromConstructor = nullptr;

    EXPECT_NE (object, nullptr);
    EXPECT_EQ (Counted::answerDuringConstruction, nullptr);
    holder.destroy();
}

TEST (ProcessSingleton, ThreadsRacingForTheFirstUseShareOneObject)
{
    Counted::constructed = 0;
    core::ProcessSingleton<Counted> holder;
    std::atomic<bool> go { false };
    std::vector<Counted*> answers (8, nullptr);
    std::vector<std::thread> threads;

    for (size_t index = 0; index < answers.size(); ++index)
        threads.emplace_back ([&, index]
                              {
                                  while (! go.load())
                                      std::this_thread::yield();

                                  answers[index] = holder.get();
                              });

    go = true;

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (Counted::constructed, 1);

    for (auto* answer : answers)
        EXPECT_EQ (answer, answers.front());

    holder.destroy();
}

TEST (ProcessSingleton, AnObjectDeletedElsewhereIsForgotten)
{
    core::ProcessSingleton<Counted> holder;
    auto* object = holder.get();

    holder.forget (reinterpret_cast<Counted*> (object + 1));   // another object: nothing happens
    EXPECT_EQ (holder.getWithoutCreating(), object);

    holder.forget (object);
    delete object;
    EXPECT_EQ (holder.getWithoutCreating(), nullptr);
    EXPECT_EQ (holder.get(), nullptr);
}
