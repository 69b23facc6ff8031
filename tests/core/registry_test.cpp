#include "core/Clonable.h"
#include "core/Factory.h"
#include "core/Registry.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Logs its own deletion, so tests can see when the registry lets go.
struct Entry : core::RefCounted
{
    Entry (std::string n, std::vector<std::string>& l) : name (std::move (n)), log (l) {}
    ~Entry() override { log.push_back ("deleted " + name); }

    std::string name;
    std::vector<std::string>& log;
};

using EntryRegistry = core::Registry<Entry, juce::String, std::uint32_t>;

struct RegistryTest : ::testing::Test
{
    Entry* make (const std::string& name) { return new Entry (name, log); }

    std::vector<std::string> log;
};

TEST_F (RegistryTest, FindsObjectsByPositionKeyAndIdAndNothingElse)
{
    EntryRegistry registry;
    auto* a = make ("a");
    auto* b = make ("b");

    EXPECT_EQ (registry.addWithKey ("alpha", 7, a), 0u);
    EXPECT_EQ (registry.addWithKey ("beta", 9, b), 1u);
    EXPECT_EQ (a->getReferenceCount(), 1);  // only the registry holds it

    EXPECT_EQ (registry.getAt (0).get(), a);
    EXPECT_EQ (registry.getAt (1).get(), b);
    EXPECT_EQ (registry.getByKey ("beta").get(), b);
    EXPECT_EQ (registry.getById (7).get(), a);

    EXPECT_EQ (registry.getAt (registry.getCount()), nullptr);
    EXPECT_EQ (registry.getAt (static_cast<std::size_t> (-1)), nullptr);
    EXPECT_EQ (registry.getByKey ("Beta"), nullptr);  // keys are exact
    EXPECT_EQ (registry.getById (8), nullptr);

    std::vector<juce::String> keys { "stale" };
    registry.getKeys (keys);
    EXPECT_EQ (keys, (std::vector<juce::String> { "alpha", "beta" }));
}

TEST_F (RegistryTest, RemovingMovesLaterObjectsDownAndForgetsEveryLookUp)
{
    // Objects added by id fill the position cache; one added by key does not. Removing twice
    // checks that the cache is not trusted after positions shifted.
    EntryRegistry registry;
    registry.addWithId (1, make ("a"));
    registry.addWithId (2, make ("b"));
    registry.addWithKey ("c", 3, make ("c"));
    registry.addWithId (4, make ("d"));

    auto a = registry.getAt (0);
    registry.remove (a.get());
    EXPECT_EQ (registry.getAt (0)->name, "b");
    EXPECT_EQ (registry.getCount(), 3u);
    EXPECT_EQ (registry.getById (1), nullptr);
    EXPECT_FALSE (registry.contains (a.get()));
    EXPECT_TRUE (log.empty());  // still held here
    a = nullptr;
    EXPECT_EQ (log, (std::vector<std::string> { "deleted a" }));

    registry.remove (registry.getById (4).get());
    registry.remove (registry.getByKey ("c").get());
    EXPECT_EQ (registry.getByKey ("c"), nullptr);
    EXPECT_EQ (registry.getCount(), 1u);
    EXPECT_EQ (registry.getAt (0)->name, "b");
    EXPECT_EQ (log, (std::vector<std::string> { "deleted a", "deleted d", "deleted c" }));

    Entry stranger ("x", log);
    registry.remove (&stranger);  // not registered: ignored
    EXPECT_EQ (registry.getCount(), 1u);
}

TEST_F (RegistryTest, ATakenKeyOrIdAnswersTheNewerObjectUntilItIsRemoved)
{
    EntryRegistry registry;
    auto* older = make ("older");
    auto* newer = make ("newer");
    registry.addWithKey ("k", 1, older);
    registry.addWithKey ("k", 1, newer);

    EXPECT_EQ (registry.getByKey ("k").get(), newer);
    EXPECT_EQ (registry.getById (1).get(), newer);

    registry.remove (older);
    EXPECT_EQ (registry.getByKey ("k").get(), newer);
    EXPECT_EQ (registry.getById (1).get(), newer);

    registry.remove (newer);
    EXPECT_EQ (registry.getByKey ("k"), nullptr);
}

TEST_F (RegistryTest, DestructionReleasesObjectsInRegistrationOrder)
{
    core::Ref<Entry> kept;
    {
        EntryRegistry registry;
        registry.addWithId (1, make ("first"));
        registry.addWithKey ("second", 2, make ("second"));
        registry.addWithId (3, make ("third"));
        kept = registry.getAt (1);
    }
    EXPECT_EQ (log, (std::vector<std::string> { "deleted first", "deleted third" }));
    EXPECT_EQ (kept->getReferenceCount(), 1);
}

// A prototype that counts its live instances and remembers what it was made from.
struct Shape : core::Clonable<Shape>
{
    explicit Shape (std::string t, int* liveCount) : tag (std::move (t)), live (liveCount) { ++*live; }
    Shape (const Shape& other) : core::Clonable<Shape>(), tag (other.tag), live (other.live) { ++*live; }
    ~Shape() override { --*live; }
    Shape* clone() const override { return new Shape (*this); }

    std::string tag;
    int* live;
};

TEST (PrototypeFactory, CreatesIndependentClonesAndKeepsTheFirstPrototypeOfAKey)
{
    int live = 0;
    {
        core::PrototypeFactory<Shape, std::string> factory;
        factory.addPrototype ("square", new Shape ("first square", &live));
        factory.addPrototype ("circle", new Shape ("circle", &live));
        factory.addPrototype ("square", new Shape ("second square", &live));

        EXPECT_EQ (live, 2);  // the clashing prototype was deleted at once
        EXPECT_EQ (factory.getNumPrototypes(), 2u);

        std::unique_ptr<Shape> one (factory.create ("square"));
        std::unique_ptr<Shape> two (factory.create ("square"));
        ASSERT_NE (one, nullptr);
        EXPECT_EQ (one->tag, "first square");
        EXPECT_NE (one.get(), two.get());
        one->tag = "changed";
        EXPECT_EQ (two->tag, "first square");

        EXPECT_EQ (factory.create ("triangle"), nullptr);
        EXPECT_EQ (live, 4);
    }
    EXPECT_EQ (live, 0);  // the factory deleted its prototypes
}

TEST (PrototypeFactory, ListsKeysInAscendingKeyOrder)
{
    int live = 0;
    core::PrototypeFactory<Shape, juce::String> factory;

    for (auto* key : { "StringArray", "Colour", "ExampleStringList", "ColourPalette", "colour" })
        factory.addPrototype (key, new Shape (key, &live));

    std::vector<juce::String> keys { "left over" };
    factory.getKeys (keys);

    // Byte order: upper case sorts before lower case.
    EXPECT_EQ (keys, (std::vector<juce::String> { "Colour", "ColourPalette", "ExampleStringList", "StringArray", "colour" }));
}

} // namespace
