#include "LubeTestObjects.h"

#include "lube/Column.h"
#include "lube/Properties.h"
#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/ValuePorts.h"
#include "lube/Values.h"
#include "lube/objects/ColourLabelObject.h"
#include "lube/types/ObjectType.h"
#include "pipes/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace lube;
using test::RecordingValueListener;
using ColourLabelValueType = ObjectValType<ColourLabelObject>;

Values valuesOf (std::initializer_list<Value> items)
{
    Values values;

    for (const auto& item : items)
        values.add (item);

    return values;
}

struct CountingPortListener : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }
    int count = 0;
};

//==============================================================================
TEST (Values, SerialisesAsABracedListAndCannotBeReadBack)
{
    Values values;
    EXPECT_EQ (values.serialize(), "{}");

    values.add (Value (1));
    values.add (Value (2));
    EXPECT_EQ (values.serialize(), "{ 1, 2 }");

    StringTextSource source ("{ 3 }");
    TokenStream tokens (source, ValueScanner::getInstance());
    EXPECT_FALSE (values.deserialize (tokens));
    EXPECT_EQ (values.serialize(), "{ 1, 2 }");

    // Held in a value, the list gives the value its text form.
    const Value held (std::in_place_type<ObjectValType<Values>>, values);
    EXPECT_EQ (held.toDisplayString(), "{ 1, 2 }");
}

TEST (Values, PositionsOutsideTheListGiveTheEmptyValue)
{
    auto values = valuesOf ({ Value (1), Value ("two") });
    values.insertFirst (Value (0));

    EXPECT_TRUE (values.get (-1).isUndefined());
    EXPECT_TRUE (values.get (values.size()).isUndefined());
    EXPECT_EQ (values.get (0), Value (0));
    EXPECT_EQ (values.get (2), Value ("two"));

    values.resize (5);
    ASSERT_EQ (values.size(), 5);
    EXPECT_TRUE (values.get (4).isUndefined());

    values.resize (1);
    EXPECT_EQ (values.serialize(), "{ 0 }");

    EXPECT_TRUE (values.clear());
    EXPECT_TRUE (values.isEmpty());
}

TEST (Values, SortingThenRemovingDuplicatesKeepsEachDistinctValueOnce)
{
    // 1 and 1.0 are of different types and stay distinct.
    auto values = valuesOf ({ Value (3), Value ("b"), Value (1), Value (1.0), Value (3), Value ("a"),
                              Value (2), Value ("b"), Value (1), Value (1.0) });
    values.sort();
    values.removeDuplicates();

    ASSERT_EQ (values.size(), 6);

    for (const auto& expected : { Value (1), Value (2), Value (3), Value ("a"), Value ("b"), Value (1.0) })
        EXPECT_TRUE (values.contains (expected)) << expected.toDisplayString();

    for (int i = 1; i < values.size(); ++i)
        EXPECT_LT (values.get (i - 1), values.get (i)) << "at " << i;
}

TEST (Values, CopiesAndClonesAreIndependentOfTheOriginal)
{
    auto original = valuesOf ({ Value (1), Value ("x") });
    const Values copy (original);
    core::Ref<Values> clone (original.clone());

    original.add (Value (2));
    original.clear();

    EXPECT_EQ (copy.serialize(), "{ 1, x }");
    EXPECT_EQ (clone->serialize(), "{ 1, x }");
    EXPECT_TRUE (clone->contains (Value ("x")));
    EXPECT_FALSE (clone->contains (Value ("y")));
}

//==============================================================================
TEST (Properties, NamesComeInNameOrderAndAreAppended)
{
    Properties properties;
    properties.setProperty ("b", Value (2));
    properties.setProperty ("a", Value (1));
    properties.setProperty ("B", Value (3));

    juce::StringArray names { "kept" };
    properties.getPropertyNames (names);
    EXPECT_EQ (names, juce::StringArray ({ "kept", "B", "a", "b" }));
}

TEST (Properties, AnAbsentNameAnswersFalseAndLeavesTheOutValueAlone)
{
    Properties properties;
    properties.setProperty ("present", Value (1));
    properties.setProperty ("present", Value ("replaced"));

    Value out (7);
    RecordingValueListener listener;
    out.addListener (&listener);

    EXPECT_FALSE (properties.getProperty ("absent", out));
    EXPECT_EQ (out, Value (7));
    EXPECT_TRUE (listener.events.empty());

    EXPECT_TRUE (properties.getProperty ("present", out));
    EXPECT_EQ (out, Value ("replaced"));
    out.removeListener (&listener);
}

TEST (Properties, ClonesAreIndependentAndCopyingByIndexSeesNamesAddedLater)
{
    Properties properties;
    properties.setProperty ("b", Value (2));

    // Reading by index before a name is added must not freeze the list of names.
    juce::String first;
    ASSERT_TRUE (properties.getPropertyName (0, first));
    EXPECT_EQ (first, "b");
    properties.setProperty ("a", Value (1));

    Properties target;
    EXPECT_TRUE (properties.configure (target));
    EXPECT_EQ (target.size(), 2);

    core::Ref<Properties> clone (properties.clone());
    properties.clear();
    EXPECT_EQ (properties.size(), 0);

    Value out;
    EXPECT_TRUE (clone->getProperty ("a", out));
    EXPECT_EQ (out, Value (1));
    EXPECT_TRUE (clone->getPropertyValue (1, out));
    EXPECT_EQ (out, Value (2));
}

//==============================================================================
TEST (Column, KeepsCopiesOfItsIdAndPrototype)
{
    Value prototype (5);
    const core::Ref<Column> column (new Column (Id (12), prototype));
    prototype.setInt32 (6);

    EXPECT_EQ (column->getId(), Id (12));
    EXPECT_EQ (column->getValue(), Value (5));
    EXPECT_FALSE (column->getFlag());
}

//==============================================================================
TEST (ValuePort, TextIsReadByTheValuesOwnTypeAndTheValueTellsItsListeners)
{
    ValuePort port;
    port.setValue (Value (std::in_place_type<ColourLabelValueType>, ColourLabelObject()));

    EXPECT_TRUE (port.setValueAsString ("ffd04f4f", false));
    EXPECT_TRUE (port.getValue().isType<ColourLabelValueType>());
    EXPECT_EQ (port.getValue().getObject<ColourLabelObject>()->getColour(), juce::Colour (0xffd04f4fu));

    juce::String text;
    EXPECT_TRUE (port.getValueAsString (text));
    EXPECT_EQ (text, "ffd04f4f");

    // The value's own listeners hear an accepted text, and nothing of a refused one.
    Value label (std::in_place_type<ColourLabelValueType>, ColourLabelObject());
    Value list (std::in_place_type<ObjectValType<Values>>, Values());
    RecordingValueListener labelListener, listListener;
    label.addListener (&labelListener);
    list.addListener (&listListener);

    for (auto* value : { &label, &list })
    {
        StringTextSource source ("ffc0ffee");
        TokenStream tokens (source, ValueScanner::getInstance());
        value->deserialize (tokens);
    }

    EXPECT_EQ (labelListener.events, std::vector<std::string> { "value" });
    EXPECT_TRUE (listListener.events.empty());
    label.removeListener (&labelListener);
    list.removeListener (&listListener);
}

TEST (ValuePort, NotifiesWhenAskedEvenIfTheTextWasRefused)
{
    struct Case
    {
        Value held;
        const char* text;
        bool notify;
        bool accepted;
        int notifications;
    };

    const Value label (std::in_place_type<ColourLabelValueType>, ColourLabelObject());
    const Value list (std::in_place_type<ObjectValType<Values>>, valuesOf ({ Value (1) }));

    const Case cases[] = {
        { label, "00ff00", true, true, 1 },
        { label, "00ff00", false, true, 0 },
        { label, "{ 2 }", true, false, 1 }, // the colour would be read from the first token alone
        { list, "{ 2 }", true, false, 1 },
        { list, "{ 2 }", false, false, 0 },
        { Value(), "{ 2 }", true, false, 1 },
    };

    for (const auto& c : cases)
    {
        ValuePort port;
        port.setValue (c.held);
        CountingPortListener listener;
        port.addListener (&listener);

        EXPECT_EQ (port.setValueAsString (c.text, c.notify), c.accepted) << c.held.toDisplayString();
        EXPECT_EQ (listener.count, c.notifications) << c.held.toDisplayString();

        if (! c.accepted)
        {
            EXPECT_EQ (port.getValue().toDisplayString(), c.held.toDisplayString());
        }

        port.removeListener (&listener);
    }
}

TEST (ValuePort, AnInputFollowsItsSourceAndWritesTheSourcesText)
{
    ValuePort source;
    pipes::Input<ValuePort> input;
    ASSERT_TRUE (input.connectTo (source, true));

    source.setValue (Value (42));
    juce::String text;
    EXPECT_TRUE (input.getValueAsString (text));
    EXPECT_EQ (text, "42");

    // A port of another family is refused.
    ValuesPort otherFamily;
    EXPECT_FALSE (input.connectTo (otherFamily, true));
}

TEST (ValuesPort, AnInputCopiesTheListAndLeavesItsSourceWhenDestroyed)
{
    ValuesPort source;
    const pipes::ConnectionPortBaseListener* inputAddress = nullptr;

    {
        pipes::Input<ValuesPort> input;
        inputAddress = &input;
        ASSERT_TRUE (input.connectTo (source, true));

        source.setValue (valuesOf ({ Value (1), Value (2) }));
        EXPECT_EQ (input.getValue().serialize(), "{ 1, 2 }");
        EXPECT_TRUE (source.hasListener (inputAddress));
    }

    EXPECT_FALSE (source.hasListener (inputAddress));
}

} // namespace
