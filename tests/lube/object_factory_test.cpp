#include "lube/ObjectFactory.h"
#include "lube/IdRegistry.h"
#include "lube/Types.h"
#include "lube/objects/ColourObject.h"
#include "lube/objects/ColourPaletteObject.h"
#include "lube/objects/StringListObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace lube;

class ObjectModel : public ::testing::Test
{
protected:
    // The program-wide instances live for the whole test program; initialising twice only adds
    // prototypes under keys that are already taken, which keeps the first ones.
    static void SetUpTestSuite() { initialiseObjectModel(); }

    static ObjectFactory& factory()
    {
        auto* instance = ObjectFactory::getInstance();
        EXPECT_NE (instance, nullptr);
        return *instance;
    }
};

TEST_F (ObjectModel, StartUpRegistersFourPrototypesInByteOrder)
{
    std::vector<std::string> keys { "left over" };
    factory().getKeys (keys);
    EXPECT_EQ (keys, (std::vector<std::string> { "Colour", "ColourPalette", "ExampleStringList", "StringArray" }));

    EXPECT_NE (IdRegistry::getInstance(), nullptr);
    ASSERT_NE (Types::getInstance(), nullptr);
    EXPECT_EQ (Types::getInstance()->getTypes().size(), 31u);
}

TEST_F (ObjectModel, EachCreationIsAnIndependentCopyOfThePrototype)
{
    core::Ref<ClonableObject> first (factory().create ("ExampleStringList"));
    core::Ref<ClonableObject> second (factory().create ("ExampleStringList"));
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first, second);

    auto* list = dynamic_cast<StringListObject*> (first.get());
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getStrings(), (juce::StringArray { "foo", "bar", "baz" }));
    EXPECT_EQ (list->getClassName(), "StringArray");

    list->setStrings ({ "changed" });
    EXPECT_EQ (dynamic_cast<StringListObject*> (second.get())->getStrings(), (juce::StringArray { "foo", "bar", "baz" }));
    core::Ref<ClonableObject> third (factory().create ("ExampleStringList"));
    EXPECT_EQ (dynamic_cast<StringListObject*> (third.get())->getStrings().size(), 3);
}

TEST_F (ObjectModel, PrototypesHoldTheirStartingContent)
{
    core::Ref<ClonableObject> colour (factory().create ("Colour"));
    ASSERT_NE (dynamic_cast<ColourObject*> (colour.get()), nullptr);
    EXPECT_EQ (dynamic_cast<ColourObject*> (colour.get())->getColour().getARGB(), 0xffffffffu);
    EXPECT_EQ (colour->getClassName(), "Colour");

    core::Ref<ClonableObject> palette (factory().create ("ColourPalette"));
    auto* colours = dynamic_cast<ColourPaletteObject*> (palette.get());
    ASSERT_NE (colours, nullptr);

    for (int i = 0; i < ColourPaletteObject::size; ++i)
        EXPECT_EQ (colours->getColour (i).getARGB(), 0u);

    core::Ref<ClonableObject> strings (factory().create ("StringArray"));
    EXPECT_TRUE (dynamic_cast<StringListObject*> (strings.get())->getStrings().isEmpty());

    EXPECT_EQ (factory().create ("Nothing"), nullptr);
}

TEST (IdRegistry, NamesAndIdsMapBothWaysWithoutConflictChecks)
{
    IdRegistry registry;
    EXPECT_EQ (registry.getId ("never"), Id());
    EXPECT_EQ (registry.getName (Id()), juce::String());

    registry.add ("A", 5);
    registry.add ("B", 5);
    EXPECT_EQ (registry.getName (5), "B");
    EXPECT_EQ (registry.getId ("A"), Id (5));
    EXPECT_EQ (registry.getId ("B"), Id (5));

    registry.add ("A", 6);
    EXPECT_EQ (registry.getId ("A"), Id (6));
    EXPECT_EQ (registry.getName (5), "B");
}

} // namespace
