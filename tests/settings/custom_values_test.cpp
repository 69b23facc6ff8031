#include "core/DisplaySession.h"
#include "settings/ColourPropertyValue.h"
#include "settings/ComponentPropertyValue.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingChangeNotifier.h"
#include "settings/StringArrayPropertyValue.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace settings;

TEST (ControllerMappingPropertyValue, WritesEveryFieldBehindItsMarker)
{
    const ControllerMappingPropertyValue value ("My Controller", "My Controller", 3, true, false, false);
    EXPECT_EQ (value.toString(), "in:My Controller out:My Controller useIn:1 useOut:0 forced:0 controllerId:3");
}

TEST (ControllerMappingPropertyValue, ReadsTheTextOfAnEarlierVersionWithItsFourteenBitFlag)
{
    ControllerMappingPropertyValue value;
    value.fromString ("in:A out:B useIn:1 useOut:1 14bits:1 forced:1 controllerId:7");

    EXPECT_EQ (value.getInputName(), "A");
    EXPECT_EQ (value.getOutputName(), "B");
    EXPECT_TRUE (value.isInputUsed());
    EXPECT_TRUE (value.isOutputUsed());
    EXPECT_TRUE (value.isForced());
    EXPECT_EQ (value.getControllerId(), 7);
}

TEST (ControllerMappingPropertyValue, StoredFormsReadWithTheirMarkersInAnyCase)
{
    struct Case
    {
        const char* text;
        const char* in;
        const char* out;
        bool useIn, useOut, forced;
        int id;
    };
    for (const auto& c : std::initializer_list<Case> {
             { "in:USB MIDI Device out:USB MIDI Device useIn:1 useOut:1 forced:0 controllerId:1422", "USB MIDI Device", "USB MIDI Device", true, true, false, 1422 },
             { "in:X out:Y useIn:1 useOut:1 14bits:1 forced:1 controllerId:7", "X", "Y", true, true, true, 7 },
             { "IN:X OUT:Y USEIN:1 USEOUT:1 14BITS:0 FORCED:1 CONTROLLERID:8", "X", "Y", true, true, true, 8 },
             { "in:X out:Y useIn:0 useOut:1 controllerId:9", "X", "Y", false, true, false, 9 },
             { "in:X out:Y useIn:1 useOut:0 controllerId:-3", "X", "Y", true, false, false, -3 },
         })
    {
        ControllerMappingPropertyValue value;
        value.fromString (c.text);
        EXPECT_EQ (value.getInputName(), c.in) << c.text;
        EXPECT_EQ (value.getOutputName(), c.out) << c.text;
        EXPECT_EQ (value.isInputUsed(), c.useIn) << c.text;
        EXPECT_EQ (value.isOutputUsed(), c.useOut) << c.text;
        EXPECT_EQ (value.isForced(), c.forced) << c.text;
        EXPECT_EQ (value.getControllerId(), c.id) << c.text;
        if (juce::String (c.text).startsWith ("in:USB"))
            EXPECT_EQ (value.toString(), c.text) << "round trip";
    }
}

TEST (ControllerMappingPropertyValue, ATruncatedTextLeavesTheLaterFieldsAlone)
{
    ControllerMappingPropertyValue value ("x", "y", 9, true, true, true);
    value.fromString ("IN:A OUT:B");  // markers are found ignoring case

    EXPECT_EQ (value.getInputName(), "A");
    EXPECT_EQ (value.getOutputName(), "B");
    EXPECT_TRUE (value.isInputUsed());
    EXPECT_TRUE (value.isOutputUsed());
    EXPECT_TRUE (value.isForced());
    EXPECT_EQ (value.getControllerId(), 9);

    value.fromString ("no marker at all");
    EXPECT_EQ (value.getInputName(), "A");
}

TEST (ControllerMappingPropertyValue, TextRoundTripRestoresEveryField)
{
    const ControllerMappingPropertyValue cases[] = {
        { "Launch Control XL", "Launch Control XL", 12, true, true, false },
        { "In Only", "", 0, true, false, true },
        { "", "Out Only", -4, false, true, true },
        { "Ünïcode Device", "Ünïcode Device", 2147483647, false, false, false },
    };

    for (const auto& original : cases)
    {
        ControllerMappingPropertyValue read ("stale", "stale", 99, ! original.isInputUsed(),
                                             ! original.isOutputUsed(), ! original.isForced());
        read.fromString (original.toString());

        EXPECT_EQ (read.getInputName(), original.getInputName());
        EXPECT_EQ (read.getOutputName(), original.getOutputName());
        EXPECT_EQ (read.getControllerId(), original.getControllerId());
        EXPECT_EQ (read.isInputUsed(), original.isInputUsed());
        EXPECT_EQ (read.isOutputUsed(), original.isOutputUsed());
        EXPECT_EQ (read.isForced(), original.isForced());
    }
}

TEST (StringArrayPropertyValue, QuotesOnlyElementsWithABlank)
{
    const StringArrayPropertyValue value (juce::StringArray { "3.2.1", "Mix Tape", "a\tb" });
    EXPECT_EQ (value.toString(), "3.2.1 \"Mix Tape\" a\tb");

    StringArrayPropertyValue read (juce::StringArray { "stale" });
    read.fromString (value.toString());
    EXPECT_EQ (read.getStrings(), (juce::StringArray { "3.2.1", "Mix Tape", "a", "b" }));

    EXPECT_EQ (StringArrayPropertyValue().toString(), "");
    read.fromString ("");
    EXPECT_TRUE (read.getStrings().isEmpty());
}

TEST (StringArrayPropertyValue, SplitsAtEveryKindOfBlankButNotInsideQuotes)
{
    StringArrayPropertyValue value;
    value.fromString ("  one\r\ntwo\t\"three four\"   \"five\nsix\" ");
    EXPECT_EQ (value.getStrings(), (juce::StringArray { "one", "two", "three four", "five\nsix" }));
}

TEST (IntPairPropertyValue, SplitsAtTheFirstCommaAndReadsEachSideLikeAtoi)
{
    struct Case
    {
        const char* text;
        int first, second;
    };

    const Case cases[] = {
        { "1280,720", 1280, 720 },
        { " -5 , 7px", -5, 7 },
        { "800", 0, 800 },      // no comma: the whole text is the second
        { "1,2,3", 1, 2 },
        { "x,y", 0, 0 },
        { "", 0, 0 },
        { "120", 0, 120 },
        { " 80,xy", 80, 0 },
        // A hand-edited file: out-of-range numbers stop at the int range.
        { "99999999999,-99999999999", std::numeric_limits<int>::max(), std::numeric_limits<int>::min() },
    };

    for (const auto& c : cases)
    {
        IntPairPropertyValue value (11, 22);
        value.fromString (c.text);
        EXPECT_EQ (value.getFirst(), c.first) << c.text;
        EXPECT_EQ (value.getSecond(), c.second) << c.text;
    }

    EXPECT_EQ (IntPairPropertyValue (-1, 0).toString(), "-1,0");
}

TEST (ColourPropertyValue, StoresTheArgbValueInHexadecimal)
{
    EXPECT_EQ (ColourPropertyValue (juce::Colour (0xff336699)).toString(), "ff336699");

    ColourPropertyValue value;
    value.fromString ("80ff0000");
    EXPECT_EQ (value.getColour().getARGB(), 0x80ff0000u);
    EXPECT_EQ (value.getTypeName(), "Colour");
}

TEST (ComponentPropertyValue, HasNoTextFormAndIgnoresTexts)
{
    juce::Component component;
    ComponentPropertyValue value (&component);
    value.fromString ("anything");

    EXPECT_EQ (value.getComponent(), &component);
    EXPECT_EQ (value.toString(), "");

    std::unique_ptr<CustomPropertyValue> copy (value.clone());
    EXPECT_EQ (dynamic_cast<ComponentPropertyValue&> (*copy).getComponent(), &component);
}

TEST (CustomPropertyValue, TypeNamesAndTypeTests)
{
    struct Derived : ComponentPropertyValue
    {
    };

    const IntPairPropertyValue pair;
    const ColourPropertyValue colour;
    const StringArrayPropertyValue strings;
    const ControllerMappingPropertyValue mapping;
    const ComponentPropertyValue component;
    const Derived derived;

    EXPECT_EQ (pair.getTypeName(), "IntPair");
    EXPECT_EQ (strings.getTypeName(), "StringArray");
    EXPECT_EQ (mapping.getTypeName(), "ControllerMapping");
    EXPECT_EQ (component.getTypeName(), "Component");
    EXPECT_TRUE (pair.hasTypeName ("IntPair"));
    EXPECT_FALSE (pair.hasTypeName ("intpair"));

    EXPECT_TRUE (pair.isSameType (IntPairPropertyValue (1, 2)));
    EXPECT_FALSE (pair.isSameType (colour));
    EXPECT_TRUE (component.isSameType (derived));  // polymorphic: a subclass counts

    // One program-wide default per class.
    EXPECT_EQ (&pair.getDefault(), &IntPairPropertyValue (5, 6).getDefault());
    EXPECT_EQ (pair.getDefault().toString(), "0,0");
    EXPECT_TRUE (strings.getDefault().isSameType (strings));
}

namespace
{

struct SettingChangeNotifierTest : ::testing::Test
{
    SettingChangeNotifierTest() { core::openDisplaySession(); }

    void turn() { zindo::test::runMessageLoopFor (30); }

    juce::ScopedJuceInitialiser_GUI juce;
};

} // namespace

TEST_F (SettingChangeNotifierTest, TurnsTheWatchedValuesChangesIntoTypedSignals)
{
    // The values outlive the notifier that watches them.
    PropertyValue flag (false);
    PropertyValue name ("deck");
    PropertyValue custom (IntPairPropertyValue (1, 2));
    PropertyValuePort source;
    source.setValue (&flag);

    SettingChangeNotifier notifier;
    pipes::Input<pipes::BoolPort> boolFollower;
    pipes::Input<pipes::StringPort> textFollower;
    boolFollower.connectTo (notifier.boolValue, false);
    textFollower.connectTo (notifier.textValue, false);

    int triggers = 0;
    struct TriggerCounter : pipes::ConnectionPortBaseListener
    {
        explicit TriggerCounter (int& n) : count (n) {}
        void portChanged (pipes::ConnectionPortBase*) override { ++count; }
        int& count;
    } counter (triggers);
    notifier.changed.addListener (&counter);

    notifier.value.connectTo (source, true);
    turn();
    EXPECT_FALSE (boolFollower.getValue());
    EXPECT_TRUE (boolFollower.isConnected());

    flag.setBool (true);  // heard at once, not after a turn
    EXPECT_TRUE (boolFollower.getValue());

    // Following another value stops listening to the first.
    source.setValue (&name);
    turn();
    EXPECT_EQ (textFollower.getValue(), "deck");
    EXPECT_FALSE (flag.hasListener (&notifier));

    name.setString ("sampler");
    EXPECT_EQ (textFollower.getValue(), "sampler");

    source.setValue (&custom);
    turn();
    EXPECT_EQ (triggers, 1);
    custom.setFromString ("3,4");
    EXPECT_EQ (triggers, 2);

    notifier.changed.removeListener (&counter);
}
