#include "settings/IntPairPropertyValue.h"
#include "settings/PropertyValue.h"
#include "settings/StringArrayPropertyValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using settings::IntPairPropertyValue;
using settings::PropertyValue;

namespace
{

struct CountingListener : settings::PropertyValueListener
{
    void propertyValueChanged (PropertyValue* value) override { heard.push_back (value); }
    std::vector<PropertyValue*> heard;
};

// Listens to a value for the lifetime of the object.
struct Watch
{
    explicit Watch (PropertyValue& v) : value (v) { value.addListener (&listener); }
    ~Watch() { value.removeListener (&listener); }
    size_t count() const { return listener.heard.size(); }

    PropertyValue& value;
    CountingListener listener;
};

const IntPairPropertyValue& pairOf (const PropertyValue& v)
{
    return *v.getCustomAs<IntPairPropertyValue>();
}

} // namespace

TEST (PropertyValue, TextFormsOfEveryKind)
{
    EXPECT_EQ (PropertyValue().toString(), "");
    EXPECT_EQ (PropertyValue (true).toString(), "1");
    EXPECT_EQ (PropertyValue (false).toString(), "0");
    EXPECT_EQ (PropertyValue (-42).toString(), "-42");
    EXPECT_EQ (PropertyValue (0.25).toString(), "0.25");
    EXPECT_EQ (PropertyValue ("Deck A").toString(), "Deck A");
    EXPECT_EQ (PropertyValue (IntPairPropertyValue (1280, 720)).toString(), "1280,720");

    // A text literal must not turn into a boolean through the pointer conversion.
    EXPECT_TRUE (PropertyValue ("x").isString());
}

TEST (PropertyValue, SetFromStringReadsEachKindLikeAtoiAndNotifiesOnlyOnChange)
{
    struct Case
    {
        PropertyValue start;
        const char* text;
        juce::String expected;
        bool notifies;
    };

    const Case cases[] = {
        { PropertyValue (false), "2", "1", true },         // any non-zero number is true
        { PropertyValue (true), "abc", "0", true },        // no number reads as 0, false
        { PropertyValue (true), "1", "1", false },
        { PropertyValue (0), "  17 apples", "17", true },
        { PropertyValue (17), "17", "17", false },
        { PropertyValue (5), "abc", "0", true },
        { PropertyValue ("a"), "A", "A", true },           // texts compare case-sensitively
        { PropertyValue ("a"), "a", "a", false },
        { PropertyValue (IntPairPropertyValue (1, 2)), "1,2", "1,2", true },  // custom: always
        { PropertyValue(), "12", "", false },
    };

    for (const auto& c : cases)
    {
        PropertyValue value (c.start);
        Watch watch (value);
        value.setFromString (c.text);
        EXPECT_EQ (value.toString(), c.expected) << c.text;
        EXPECT_EQ (watch.count(), c.notifies ? 1u : 0u) << c.text;
    }
}

TEST (PropertyValue, DoubleTextWithinOneEpsilonChangesNothing)
{
    PropertyValue value (0.0);
    Watch watch (value);

    value.setFromString ("1e-16");
    EXPECT_EQ (value.getDouble(), 0.0);
    EXPECT_EQ (watch.count(), 0u);

    value.setFromString ("3e-16");
    EXPECT_EQ (value.getDouble(), 3e-16);
    EXPECT_EQ (watch.count(), 1u);

    // A text that reads as no number could not be written back as one: it changes nothing.
    for (const char* text : { "nan", "-NaN", " nan(0x1)" })
    {
        value.setFromString (text);
        EXPECT_EQ (value.getDouble(), 3e-16) << text;
    }

    EXPECT_EQ (watch.count(), 1u);
}

TEST (PropertyValue, DiffersComparesKindThenContent)
{
    const double a = 0.1;
    const double b = std::nextafter (a, 1.0);

    EXPECT_FALSE (PropertyValue().differs (PropertyValue()));
    EXPECT_TRUE (PropertyValue (1).differs (PropertyValue (true)));
    EXPECT_TRUE (PropertyValue (1).differs (PropertyValue (1.0)));
    EXPECT_FALSE (PropertyValue (a).differs (PropertyValue (a)));
    EXPECT_TRUE (PropertyValue (a).differs (PropertyValue (b)));       // doubles exactly
    EXPECT_TRUE (PropertyValue ("x").differs (PropertyValue ("X")));
    EXPECT_FALSE (PropertyValue (IntPairPropertyValue (3, 4))
                      .differs (PropertyValue (IntPairPropertyValue (3, 4))));  // by text form
    EXPECT_TRUE (PropertyValue (IntPairPropertyValue (3, 4))
                     .differs (PropertyValue (IntPairPropertyValue (4, 3))));
}

TEST (PropertyValue, WritersAssignAndSwapAlwaysNotify)
{
    PropertyValue value (5);
    Watch watch (value);

    value.assign (PropertyValue (5));  // equal, still heard
    EXPECT_EQ (watch.count(), 1u);

    value.setInt (5);
    value.setString ("now a text");
    EXPECT_TRUE (value.isString());
    EXPECT_EQ (watch.count(), 3u);

    PropertyValue other (IntPairPropertyValue (7, 8));
    Watch otherWatch (other);
    value.swap (other);
    EXPECT_EQ (value.toString(), "7,8");
    EXPECT_EQ (other.toString(), "now a text");
    EXPECT_EQ (watch.count(), 4u);
    EXPECT_EQ (otherWatch.count(), 1u);
}

TEST (PropertyValue, CopiesAreDeepAndTakeNoListeners)
{
    PropertyValue original (settings::StringArrayPropertyValue (juce::StringArray { "a", "b" }));
    CountingListener listener;
    original.addListener (&listener);

    PropertyValue copy (original);
    EXPECT_EQ (copy.getNumListeners(), 0u);
    EXPECT_NE (copy.getCustom(), original.getCustom());

    dynamic_cast<settings::StringArrayPropertyValue*> (copy.getCustom())->getStrings().add ("c");
    EXPECT_EQ (original.toString(), "a b");
    EXPECT_EQ (copy.toString(), "a b c");

    original.removeListener (&listener);
}

TEST (PropertyValue, StoreToWritesTheStoredForms)
{
    juce::PropertySet set;
    PropertyValue (true).storeTo ("b", set);
    PropertyValue (-3).storeTo ("i", set);
    PropertyValue (2.5).storeTo ("d", set);
    PropertyValue ("text").storeTo ("s", set);
    PropertyValue (IntPairPropertyValue (1280, 720)).storeTo ("p", set);
    PropertyValue().storeTo ("none", set);

    const auto& entries = set.getAllProperties();
    EXPECT_EQ (entries["b"], "1");
    EXPECT_EQ (entries["i"], "-3");
    EXPECT_EQ (entries["d"], "2.5");
    EXPECT_EQ (entries["s"], "text");
    EXPECT_EQ (entries["p"], "1280,720");
    EXPECT_FALSE (set.containsKey ("none"));
}

TEST (PropertyValue, LoadFromReadsTheEntryAsTheValuesKind)
{
    juce::PropertySet set;
    set.setValue ("notANumber", "abc");
    set.setValue ("two", "2");
    set.setValue ("nan", "nan");
    set.setValue ("minus-nan", "-nan(1)");

    struct Case
    {
        PropertyValue start;
        const char* name;
        PropertyValue defaultValue;
        juce::String expected;
    };

    const Case cases[] = {
        { PropertyValue (9), "notANumber", PropertyValue (42), "0" },   // present: parsed, not the default
        { PropertyValue (9), "missing", PropertyValue (42), "42" },
        { PropertyValue (9), "missing", PropertyValue(), "0" },         // no default: the kind's zero
        { PropertyValue (false), "two", PropertyValue (false), "1" },
        { PropertyValue (true), "notANumber", PropertyValue (true), "0" },
        { PropertyValue (1.5), "missing", PropertyValue (0.5), "0.5" },
        { PropertyValue (1.5), "nan", PropertyValue (0.5), "0.5" },     // no number: the default
        { PropertyValue (1.5), "minus-nan", PropertyValue (0.5), "0.5" },
        { PropertyValue ("x"), "two", PropertyValue ("d"), "2" },
        { PropertyValue ("x"), "missing", PropertyValue ("d"), "d" },
    };

    for (const auto& c : cases)
    {
        PropertyValue value (c.start);
        Watch watch (value);
        value.loadFrom (c.name, set, c.defaultValue);
        EXPECT_EQ (value.toString(), c.expected) << c.name;
        EXPECT_EQ (watch.count(), 1u) << "loading always notifies";
    }
}

TEST (PropertyValue, LoadingAMissingCustomEntryRestoresACloneOfTheDefault)
{
    juce::PropertySet set;
    set.setValue ("empty", "");
    set.setValue ("stored", "5,6");

    const PropertyValue defaultValue (IntPairPropertyValue (3, 4));

    PropertyValue value (IntPairPropertyValue (1, 2));
    value.loadFrom ("missing", set, defaultValue);
    EXPECT_EQ (pairOf (value).getFirst(), 3);
    EXPECT_EQ (pairOf (value).getSecond(), 4);
    EXPECT_NE (value.getCustom(), defaultValue.getCustom());

    value.loadFrom ("stored", set, defaultValue);
    EXPECT_EQ (value.toString(), "5,6");

    value.loadFrom ("empty", set, defaultValue);
    EXPECT_EQ (value.toString(), "3,4");

    // Without a default object, the class's own default.
    value.loadFrom ("missing", set, PropertyValue());
    EXPECT_EQ (value.toString(), "0,0");
}

TEST (PropertyValue, CreateXmlParsesTheTextForm)
{
    auto xml = PropertyValue ("<LAYOUT width=\"3\"/>").createXml ("layout");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "LAYOUT");
    EXPECT_EQ (xml->getIntAttribute ("width"), 3);

    EXPECT_EQ (PropertyValue ("not xml").createXml ("x"), nullptr);
}
