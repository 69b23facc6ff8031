#include "LubeTestObjects.h"

#include "lube/Value.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/FileTypes.h"
#include "lube/types/IdentifierTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace lube;
using test::Counter;
using test::RecordingValueListener;
using Events = std::vector<std::string>;

// A type of another module built on a numeric type, as the track model's types are.
class YearType : public Int32Type
{
public:
    static const YearType& getInstance()
    {
        static const YearType instance;
        return instance;
    }
};

TEST (Value, DefaultIsUndefinedAndTwoUndefinedValuesAreEqual)
{
    Value a, b;
    EXPECT_TRUE (a.isUndefined());
    EXPECT_FALSE (a.isDefined());
    EXPECT_EQ (a.compare (b), 0);
    EXPECT_EQ (a.toString(), "?");
}

TEST (Value, BuiltInPayloadsLiveInTheStorageAndNoNotifierExistsUntilAListenerIsAdded)
{
    static_assert (sizeof (ValueData) == 16);

    Value number (42);
    EXPECT_EQ (number.getData().getTag(), ValueData::int32Tag);
    EXPECT_FALSE (number.hasNotifier());

    number.setInt32 (43);
    EXPECT_FALSE (number.hasNotifier());

    RecordingValueListener listener;
    number.addListener (&listener);
    EXPECT_TRUE (number.hasNotifier());
    number.removeListener (&listener);

    Value neverListened;
    neverListened.removeListener (&listener);
    EXPECT_FALSE (neverListened.hasNotifier());
}

TEST (Value, TypeIdentityIsTheTypeObjectNotItsClassTree)
{
    Value year (std::in_place_type<YearType>, 1999);
    Value plain (1999);

    EXPECT_TRUE (year.isType<YearType>());
    EXPECT_FALSE (year.isType<Int32Type>());
    EXPECT_TRUE (plain.isType<Int32Type>());
    EXPECT_EQ (&year.getType(), &YearType::getInstance());

    // Same storage, so the int32 reader still reads it; but the values are of different types.
    EXPECT_EQ (year.getInt32(), 1999);
    EXPECT_NE (year.compare (plain), 0);

    Value genre (std::in_place_type<LimitedInsensitiveStringType>, juce::String ("House"));
    EXPECT_FALSE (genre.isString());
    EXPECT_EQ (genre.getString(), "House");
}

TEST (Value, TypedGettersOfAnotherKindGiveTheNeutralAnswer)
{
    const Value text ("12");
    const Value number (12);
    const Value undefined;

    EXPECT_FALSE (text.getBool());
    EXPECT_EQ (text.getInt32(), 0);
    EXPECT_EQ (text.getDouble(), 0.0);
    EXPECT_EQ (number.getString(), juce::String());
    EXPECT_EQ (undefined.getString(), juce::String());
    EXPECT_EQ (number.getText<TextType>(), juce::String());
    EXPECT_EQ (number.getObjectRef<Counter>(), nullptr);
    EXPECT_EQ (text.getObjectRef<Counter>(), nullptr) << "a heap string is not read as an object";
    EXPECT_EQ (text.get<FileType>(), juce::File());
    EXPECT_EQ (number.get<IdType>(), Id());
    EXPECT_EQ (Value (true).get<Int64Type>(), 0);
}

TEST (Value, SettingSendsTypeChangedOnlyWhenTheTypeChanges)
{
    Value value;
    RecordingValueListener listener;
    value.addListener (&listener);

    value.setInt32 (5);
    EXPECT_EQ (listener.events, (Events { "type", "value" }));

    value.setInt32 (5);
    EXPECT_EQ (listener.events, (Events { "type", "value", "value" }));
    EXPECT_EQ (value.getInt32(), 5);

    value.setString ("five");
    EXPECT_EQ (listener.events, (Events { "type", "value", "value", "type", "value" }));
    EXPECT_EQ (value.getString(), "five");
}

TEST (Value, NumbersOfDifferentTypesAreUnequalInBothOrders)
{
    const Value integer (1);
    const Value real (1.0);

    const auto forward = integer.compare (real);
    const auto backward = real.compare (integer);
    EXPECT_NE (forward, 0);
    EXPECT_LT (static_cast<long long> (forward) * backward, 0) << "opposite signs";
    EXPECT_TRUE (integer != real);
}

TEST (Value, ComparableTypesCompareContentOthersCompareIdentity)
{
    EXPECT_EQ (Value (true), Value (true));
    EXPECT_LT (Value (false), Value (true));
    EXPECT_LT (Value (2), Value (10));
    EXPECT_LT (Value (-1.5), Value (0.5));

    const Value file (std::in_place_type<FileType>, juce::File ("/tmp/a.wav"));
    const Value sameFile (std::in_place_type<FileType>, juce::File ("/tmp/a.wav"));
    EXPECT_NE (file, sameFile) << "files cannot compare: distinct values are unequal";
    EXPECT_EQ (file.compare (file), 0);

    // Two values sharing one object are equal even when the object cannot compare.
    core::Ref<Object> plain (new Object());
    const Value shared (std::in_place_type<ObjectRefType<Object>>, plain);
    const Value sharedToo (shared);
    EXPECT_EQ (shared, sharedToo);
}

TEST (Value, SwappingValuesOfDifferentTypesNotifiesBothTypeBeforeValue)
{
    Value text ("abc");
    Value number (7);
    RecordingValueListener textListener, numberListener;
    text.addListener (&textListener);
    number.addListener (&numberListener);

    text.swap (number);

    EXPECT_TRUE (text.isType<Int32Type>());
    EXPECT_EQ (text.getInt32(), 7);
    EXPECT_TRUE (number.isString());
    EXPECT_EQ (number.getString(), "abc");
    EXPECT_EQ (textListener.events, (Events { "type", "value" }));
    EXPECT_EQ (numberListener.events, (Events { "type", "value" }));
    EXPECT_EQ (textListener.sources, (std::vector<Value*> { &text, &text })) << "listeners stay with their value";
}

TEST (Value, AssignmentNotifiesAndSelfAssignmentKeepsTheContent)
{
    Value value ("keep");
    RecordingValueListener listener;
    value.addListener (&listener);

    auto& alias = value;
    value = alias;
    EXPECT_EQ (value.getString(), "keep");
    EXPECT_EQ (listener.events, (Events { "value" }));

    value = Value (3.5);
    EXPECT_EQ (value.getDouble(), 3.5);
    EXPECT_EQ (listener.events, (Events { "value", "type", "value" }));
}

TEST (Value, ForwardedSettersNotifyAndRejectedNumbersDoNot)
{
    Value flag (false);
    RecordingValueListener listener;
    flag.addListener (&listener);

    flag.setLogic (true);
    EXPECT_TRUE (flag.getBool());
    flag.setItemIndex (Index (0));
    EXPECT_FALSE (flag.getBool());
    EXPECT_EQ (listener.events, (Events { "value", "value" }));

    Value text ("not a number");
    RecordingValueListener textListener;
    text.addListener (&textListener);
    EXPECT_FALSE (text.fromDouble (3.0));
    EXPECT_TRUE (textListener.events.empty());

    Value number (std::in_place_type<Uint8Type>, std::uint8_t { 1 });
    number.addListener (&textListener);
    EXPECT_TRUE (number.fromDouble (300.7));
    EXPECT_EQ (number.get<Uint8Type>(), 44) << "truncated, low 8 bits kept";
    EXPECT_EQ (textListener.events, (Events { "value" }));
}

TEST (Value, StringTypesApplyCreationAndAssignmentRules)
{
    const juce::String padded ("  a  ");

    Value value (1);
    value.setString (padded);
    EXPECT_EQ (value.getString(), padded) << "switching type: the creation rule does not trim";
    value.setString (padded);
    EXPECT_EQ (value.getString(), "a") << "same type: the assignment rule trims";

    EXPECT_EQ (Value ("x\ny").getString(), "x y");
    EXPECT_EQ (Value (std::in_place_type<TextType>, juce::String ("x\ny")).getString(), "x\ny");

    const juce::String messy ("  two   words ");
    Value spaced (std::in_place_type<WhitespaceInsensitiveStringType>, messy);
    EXPECT_EQ (spaced.getString(), " two words ");
    spaced.set<WhitespaceInsensitiveStringType> (messy);
    EXPECT_EQ (spaced.getString(), "two words");

    const auto longText = juce::String::repeatedString (" ", 10) + juce::String::repeatedString ("x", 290);
    Value limited (std::in_place_type<LimitedInsensitiveStringType>, juce::String());
    limited.set<LimitedInsensitiveStringType> (longText);
    EXPECT_EQ (limited.getString(), juce::String::repeatedString ("x", 256));

    Value limitedText (std::in_place_type<LimitedTextType>, juce::String::repeatedString ("y", 300));
    EXPECT_EQ (limitedText.getString().length(), 256);

    EXPECT_NE (Value ("abc"), Value ("ABC"));
    EXPECT_GT (Value ("abc"), Value ("ABC"));
    EXPECT_EQ (Value (std::in_place_type<CaseInsensitiveStringType>, juce::String ("abc")),
               Value (std::in_place_type<CaseInsensitiveStringType>, juce::String ("ABC")));
}

TEST (Value, TimeAndIdentifierTypesReadAndWriteTheirOwnRepresentation)
{
    Value duration (std::in_place_type<RelativeTimeType>, juce::RelativeTime (75.5));
    EXPECT_EQ (duration.get<RelativeTimeType>().inSeconds(), 75.5);
    EXPECT_EQ (duration.getData().getTag(), ValueData::doubleTag);

    const juce::Time moment (1234567890123);
    Value when (std::in_place_type<DateAndTimeType>, moment);
    EXPECT_EQ (when.get<DateAndTimeType>(), moment);

    Value id (std::in_place_type<IdType>, Id (42));
    EXPECT_EQ (id.get<IdType>().getValue(), 42u);
    EXPECT_EQ (id.toDisplayString(), "@42");
    EXPECT_EQ (Value (std::in_place_type<IndexType>, Index (-1)).toDisplayString(), "#-1");
}

//==============================================================================
TEST (ObjectValues, ACopyOfAReferenceValueSharesTheObjectAndAValueCopyClonesIt)
{
    Counter::live() = 0;

    {
        core::Ref<Counter> counter (new Counter (1));
        Value shared (std::in_place_type<ObjectRefType<Counter>>, counter);
        EXPECT_EQ (counter->getReferenceCount(), 2);

        {
            Value copy (shared);
            EXPECT_EQ (counter->getReferenceCount(), 3);
            EXPECT_EQ (copy.getObjectRef<Counter>(), counter);
            EXPECT_EQ (copy, shared);
        }

        EXPECT_EQ (counter->getReferenceCount(), 2);
        EXPECT_EQ (Counter::live(), 1);

        Value owned (std::in_place_type<ObjectValType<Counter>>, *counter);
        EXPECT_EQ (Counter::live(), 2) << "the value keeps a clone of what it was made from";

        {
            Value copy (owned);
            EXPECT_EQ (Counter::live(), 3);
            EXPECT_NE (copy.getObjectRef<Counter>(), owned.getObjectRef<Counter>());
            EXPECT_EQ (copy, owned) << "the clones compare equal through Comparable";
        }

        EXPECT_EQ (Counter::live(), 2);

        // Reading an owned object gives a fresh copy; changing it does not reach the value.
        auto readCopy = owned.getObject<Counter>();
        readCopy->number = 99;
        EXPECT_EQ (owned.getObjectRef<Counter>()->number, 1);
        EXPECT_TRUE (owned.isType<ObjectValType<Counter>>());
        EXPECT_FALSE (owned.isType<ObjectRefType<Counter>>());
    }

    EXPECT_EQ (Counter::live(), 0);
}

TEST (ObjectValues, AValueHearsItsObjectUntilItHoldsSomethingElse)
{
    core::Ref<Counter> counter (new Counter (1));
    core::Ref<Counter> second (new Counter (2));
    RecordingValueListener listener;

    {
        Value value (std::in_place_type<ObjectRefType<Counter>>, counter);
        value.addListener (&listener);

        counter->set (2);
        EXPECT_EQ (listener.events, (Events { "type", "value" }));

        value.setInt32 (3);
        listener.events.clear();
        counter->set (4);
        EXPECT_TRUE (listener.events.empty());
        EXPECT_FALSE (counter->hasObjectListener (&value));

        value.set<ObjectRefType<Counter>> (counter);
        EXPECT_TRUE (counter->hasObjectListener (&value));

        // Same type, another object: the registration moves with the object.
        value.set<ObjectRefType<Counter>> (second);
        EXPECT_FALSE (counter->hasObjectListener (&value));
        EXPECT_TRUE (second->hasObjectListener (&value));
        EXPECT_EQ (counter->getReferenceCount(), 1);
    }

    EXPECT_EQ (counter->getNumObjectListeners(), 0u) << "a destroyed value leaves no listener behind";
    EXPECT_EQ (second->getNumObjectListeners(), 0u);
    EXPECT_EQ (second->getReferenceCount(), 1);
}

TEST (ObjectValues, ACopyListensOnlyOnceItReceivesAnObjectAgain)
{
    core::Ref<Counter> counter (new Counter (1));
    Value original (std::in_place_type<ObjectRefType<Counter>>, counter);
    Value copy (original);
    EXPECT_EQ (counter->getNumObjectListeners(), 1u);

    Value other (5);
    other = copy;
    EXPECT_TRUE (counter->hasObjectListener (&other));

    // Swapping moves the registrations with the objects.
    core::Ref<Counter> second (new Counter (2));
    Value holder (std::in_place_type<ObjectRefType<Counter>>, second);
    holder.swap (original);
    EXPECT_TRUE (counter->hasObjectListener (&holder));
    EXPECT_TRUE (second->hasObjectListener (&original));
    EXPECT_FALSE (counter->hasObjectListener (&original));
}

TEST (ObjectValues, AReferenceTypeWithoutObjectHasNoCapabilityAndNoText)
{
    Value empty (std::in_place_type<ObjectRefType<Counter>>, core::Ref<Counter>());
    const auto& type = empty.getType();
    const auto& data = empty.getData();

    EXPECT_FALSE (type.isComparable (data));
    EXPECT_FALSE (type.isClonable (data));
    EXPECT_FALSE (type.isPrettyPrintable (data));
    EXPECT_FALSE (type.isSerializable (data));
    EXPECT_FALSE (type.isSearchable (data));
    EXPECT_EQ (empty.toString(), juce::String());
    EXPECT_EQ (empty.getObjectRef<Counter>(), nullptr);
    EXPECT_EQ (empty.getObject<Counter>(), nullptr);

    core::Ref<Counter> counter (new Counter (3));
    Value full (std::in_place_type<ObjectRefType<Counter>>, counter);
    EXPECT_TRUE (full.getType().isComparable (full.getData()));
    EXPECT_EQ (full.toString(), "Counter 3");
}

} // namespace

namespace
{
// A capability handed out by a part the object owns, and one its class carries but declines:
// the object's own accessors decide, not the class hierarchy.
class Ranked : public lube::Comparable
{
public:
    explicit Ranked (int r) : rank (r) {}
    bool canCompareWith (const lube::Comparable& other) const override { return dynamic_cast<const Ranked*> (&other) != nullptr; }
    int compareTo (const lube::Comparable& other) const override { return rank - static_cast<const Ranked&> (other).rank; }
    int rank;
};

class Delegating : public lube::Object
{
public:
    explicit Delegating (int rank) : part (rank) {}
    bool isComparable() const override { return true; }
    lube::Comparable* asComparable() override { return &part; }
    const lube::Comparable* asComparable() const override { return &part; }
    Ranked part;
};

class Declining : public lube::Comparable
{
public:
    bool canCompareWith (const lube::Comparable&) const override { return true; }
    int compareTo (const lube::Comparable&) const override { return 0; }
    bool isComparable() const override { return false; }
    lube::Comparable* asComparable() override { return nullptr; }
    const lube::Comparable* asComparable() const override { return nullptr; }
};

TEST (Value, ObjectCapabilitiesAreWhatTheObjectsAccessorsAnswer)
{
    using lube::ObjectRefType;
    const auto& type = ObjectRefType<lube::Object>::getInstance();

    lube::ValueData low, high, declining;
    type.create (low, core::Ref<lube::Object> (new Delegating (1)));
    type.create (high, core::Ref<lube::Object> (new Delegating (5)));
    type.create (declining, core::Ref<lube::Object> (new Declining()));

    EXPECT_TRUE (type.isComparable (low));
    EXPECT_TRUE (type.canCompare (low, high));
    EXPECT_LT (type.compare (low, high), 0);
    EXPECT_FALSE (type.isComparable (declining));
    EXPECT_FALSE (type.canCompare (declining, declining));

    type.destroy (low);
    type.destroy (high);
    type.destroy (declining);
}
} // namespace
