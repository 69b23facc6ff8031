#include "LubeTestObjects.h"

#include "lube/Interfaces.h"
#include "lube/Value.h"
#include "lube/types/NumericTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace lube;

class ComparableSerializable : public Comparable, public Serializable
{
public:
    bool canCompareWith (const Comparable&) const override { return true; }
    int compareTo (const Comparable&) const override { return 0; }
    juce::String serialize() const override { return {}; }
    bool deserialize (TokenStream&) override { return false; }
};

TEST (Object, AnswersExactlyTheCapabilitiesItsClassDerivesFrom)
{
    core::Ref<ComparableSerializable> object (new ComparableSerializable());

    const std::vector<bool> expected {
        object->isClonableObject(), object->isComparable(), object->isComposite(), object->isConfigurable(),
        object->isEditable(), object->isEnumerable(), object->isLogic(), object->isNumeric(),
        object->isPresentable(), object->isPrettyPrintable(), object->isClassifiable(), object->isSearchable(),
        object->isSerializable(), object->isStorable(), object->isVariable()
    };

    // The fifteen tests and the fifteen interface objects agree, in the fixed order.
    ASSERT_EQ (capabilityInterfaces.size(), expected.size());

    for (std::size_t i = 0; i < capabilityInterfaces.size(); ++i)
    {
        const auto* interface = capabilityInterfaces[i];
        const bool isExpected = juce::String (interface->name) == "Comparable" || juce::String (interface->name) == "Serializable";
        EXPECT_EQ (interface->isImplementedBy (object.get()), isExpected) << interface->name;
        EXPECT_EQ (expected[i], isExpected) << interface->name;
    }

    EXPECT_EQ (object->asEditable(), nullptr);
    EXPECT_NE (object->asComparable(), nullptr);
    EXPECT_FALSE (comparableInterface.isImplementedBy (nullptr));
}

TEST (Object, AbsentCapabilityGivesANullRefTakingNoReference)
{
    core::Ref<ComparableSerializable> object (new ComparableSerializable());

    auto editable = object->getEditable();
    EXPECT_EQ (editable, nullptr);
    EXPECT_EQ (object->getReferenceCount(), 1);
}

TEST (Object, ARefToOneCapabilityKeepsTheWholeObjectAlive)
{
    test::Counter::live() = 0;
    core::Ref<Comparable> comparable;

    {
        core::Ref<test::Counter> counter (new test::Counter (7));
        comparable = counter->getComparable();
        EXPECT_EQ (counter->getReferenceCount(), 2);
    }

    EXPECT_EQ (test::Counter::live(), 1);
    EXPECT_EQ (dynamic_cast<test::Counter*> (comparable.get())->number, 7);

    comparable.reset();
    EXPECT_EQ (test::Counter::live(), 0);
}

TEST (Object, PlainObjectIsCalledObject)
{
    core::Ref<Object> object (new Object());
    EXPECT_EQ (object->getClassName(), "Object");
}

TEST (Object, CopyStartsWithoutListenersAndNotifiesOnlyItsOwn)
{
    test::Counter original (1);
    test::CountingObjectListener listener;
    original.addObjectListener (&listener);

    test::Counter copy (original);
    EXPECT_EQ (copy.getNumObjectListeners(), 0u);

    copy.set (2);
    EXPECT_EQ (listener.count, 0);
    original.set (3);
    EXPECT_EQ (listener.count, 1);
    original.removeObjectListener (&listener);
}

//==============================================================================
// A configurable with three numeric properties; it may refuse one name on setProperty.
class Settings : public Configurable
{
public:
    void getPropertyNames (juce::StringArray& names) const override
    {
        ++nameQueries;
        names = { "a", "b", "c" };
    }

    bool getProperty (const juce::String& name, Value& value) const override
    {
        if (! values.contains (name))
            return false;

        value.setInt32 (values[name]);
        return true;
    }

    bool setProperty (const juce::String& name, const Value& value) override
    {
        if (name == refused || ! value.isType<Int32Type>())
            return false;

        values.set (name, value.getInt32());
        return true;
    }

    juce::NamedValueSet values;
    juce::String refused;
    mutable int nameQueries = 0;
};

class Empty : public Configurable
{
};

TEST (Configurable, NamesOutOfRangeAreRefusedAndTheListIsBuiltOnce)
{
    Settings settings;
    juce::String name ("unchanged");

    EXPECT_FALSE (settings.getPropertyName (-1, name));
    EXPECT_FALSE (settings.getPropertyName (3, name));
    EXPECT_EQ (name, "unchanged");

    EXPECT_TRUE (settings.getPropertyName (2, name));
    EXPECT_EQ (name, "c");
    EXPECT_EQ (settings.nameQueries, 1);
}

TEST (Configurable, ConfigureCopiesInNameOrderUntilTheTargetRefuses)
{
    Settings source;
    source.values.set ("a", 1);
    source.values.set ("b", 2);
    source.values.set ("c", 3);

    Settings target;
    target.refused = "b";
    test::CountingObjectListener listener;
    target.addObjectListener (&listener);

    EXPECT_FALSE (source.configure (target));
    EXPECT_EQ (static_cast<int> (target.values["a"]), 1);
    EXPECT_FALSE (target.values.contains ("b"));
    EXPECT_FALSE (target.values.contains ("c"));
    EXPECT_EQ (listener.count, 1);

    target.refused = {};
    EXPECT_TRUE (source.configure (target));
    EXPECT_EQ (static_cast<int> (target.values["c"]), 3);
    EXPECT_EQ (listener.count, 4);
    target.removeObjectListener (&listener);
}

TEST (Configurable, ConfiguringFromAnObjectWithoutPropertiesSucceedsSilently)
{
    Empty source;
    Settings target;
    test::CountingObjectListener listener;
    target.addObjectListener (&listener);

    EXPECT_TRUE (source.configure (target));
    EXPECT_EQ (listener.count, 0);
    target.removeObjectListener (&listener);
}

TEST (Configurable, SetPropertyAndNotifyTellsListenersOnlyWhenAccepted)
{
    Settings settings;
    settings.refused = "a";
    test::CountingObjectListener listener;
    settings.addObjectListener (&listener);

    EXPECT_FALSE (settings.setPropertyAndNotify ("a", Value (1)));
    EXPECT_FALSE (settings.setPropertyAndNotify ("b", Value ("text")));
    EXPECT_EQ (listener.count, 0);

    EXPECT_TRUE (settings.setPropertyAndNotify ("b", Value (2)));
    EXPECT_EQ (listener.count, 1);
    settings.removeObjectListener (&listener);
}

//==============================================================================
// A list of numbers that accepts only int32 elements.
class Numbers : public Composite
{
public:
    int getElementCount() const override { return static_cast<int> (numbers.size()); }

    bool getElement (int index, Value& element) const override
    {
        if (! isValidIndex (index))
            return false;

        element.setInt32 (numbers[static_cast<std::size_t> (index)]);
        return true;
    }

    bool appendElement (const Value& element) override
    {
        if (! element.isType<Int32Type>())
            return false;

        numbers.push_back (element.getInt32());
        return true;
    }

    std::vector<int> numbers;
};

class Texts : public Composite
{
public:
    int getElementCount() const override { return 2; }
    bool getElement (int index, Value& element) const override
    {
        element.setString (juce::String (index));
        return true;
    }
};

TEST (Composite, ComposeAppendsEveryElementAndStopsAtTheFirstRefusal)
{
    Numbers source;
    source.numbers = { 4, 5, 6 };
    Numbers target;
    target.numbers = { 1 };

    EXPECT_TRUE (source.compose (target));
    EXPECT_EQ (target.numbers, (std::vector<int> { 1, 4, 5, 6 }));

    EXPECT_FALSE (Texts().compose (target));
    EXPECT_EQ (target.numbers.size(), 4u);

    EXPECT_TRUE (Numbers().compose (target));
    EXPECT_FALSE (target.isValidIndex (4));
    EXPECT_FALSE (target.isValidIndex (-1));
}

} // namespace
