#include "maquillage/ElementAttributes.h"
#include "maquillage/LayoutComponent.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;
using L = LayoutComponent;

class ElementAttributesTest : public zindo::test::GuiTest
{
protected:
    static std::unique_ptr<juce::XmlElement> element (const juce::String& text) { return juce::parseXML (text); }

    L component { nullptr, StyleProperties(), nullptr, true };
};

TEST_F (ElementAttributesTest, OverridesFollowTheOrderOfTheTablesNotOfTheElement)
{
    struct Case
    {
        const char* xml;
        L::Address address;
        const char* expected;
    };

    const Case addressCases[] = {
        { "<e controlAddress='fam(Mixer).VolumeA'/>", L::addressIn, "fam(Mixer).VolumeA" },
        { "<e controlAddress='fam(Mixer).VolumeA'/>", L::addressOnClick, "fam(Mixer).VolumeA" },
        { "<e onClickControlAddressOut='out' controlAddress='in'/>", L::addressIn, "in" },
        { "<e onClickControlAddressOut='out' controlAddress='in'/>", L::addressOnClick, "out" },
        { "<e onRightMouseUpControlAddressOut='right' onMouseUpControlAddressOut='both'/>", L::addressOnLeftMouseUp, "both" },
        { "<e onRightMouseUpControlAddressOut='right' onMouseUpControlAddressOut='both'/>", L::addressOnRightMouseUp, "right" },
        { "<e ONCLICKCONTROLADDRESSOUT='any case'/>", L::addressOnClick, "any case" },
    };

    for (const auto& c : addressCases)
    {
        L fresh (nullptr, StyleProperties(), nullptr, true);
        applyElementAttributes (fresh, *element (c.xml));
        EXPECT_EQ (fresh.getAddress (c.address), juce::String (c.expected)) << c.xml;
    }

    struct ScriptCase
    {
        const char* xml;
        L::Script script;
        const char* expected;
    };

    const ScriptCase scriptCases[] = {
        { "<e onRightMouseUp='right()' onMouseUp='both()'/>", L::onLeftMouseUp, "both()" },
        { "<e onRightMouseUp='right()' onMouseUp='both()'/>", L::onRightMouseUp, "right()" },
        { "<e onMouseUp='both()' onRightMouseUp='right()'/>", L::onRightMouseUp, "right()" },
        { "<e onclick='clicked()'/>", L::onClick, "clicked()" },
        { "<e onMouseDown='d()' onLeftMouseDown='l()'/>", L::onRightMouseDown, "d()" },
        { "<e onMouseDown='d()' onLeftMouseDown='l()'/>", L::onLeftMouseDown, "l()" },
    };

    for (const auto& c : scriptCases)
    {
        L fresh (nullptr, StyleProperties(), nullptr, true);
        applyElementAttributes (fresh, *element (c.xml));
        EXPECT_EQ (fresh.getScript (c.script), juce::String (c.expected)) << c.xml;
    }
}

TEST_F (ElementAttributesTest, ClearingEmptiesOnlyWhatTheElementNames)
{
    applyElementAttributes (component, *element ("<e onClick='a()' onDblClick='b()' controlAddress='x' dataSource='data://g/n'/>"));
    clearElementAttributes (component, *element ("<e ONCLICK='whatever'/>"));

    EXPECT_EQ (component.getScript (L::onClick), "");
    EXPECT_EQ (component.getScript (L::onDblClick), "b()");
    EXPECT_EQ (component.getAddress (L::addressIn), "x");
    EXPECT_EQ (component.getAddress (L::addressOnClick), "x");
    EXPECT_EQ (component.getDataSourceText(), "data://g/n");

    clearElementAttributes (component, *element ("<e controlAddress='whatever' dataSource='data://g/n'/>"));
    EXPECT_EQ (component.getAddress (L::addressIn), "");
    EXPECT_EQ (component.getDataSourceText(), "data://g/n") << "clearing leaves the data source";
}

TEST_F (ElementAttributesTest, ADataSourceListIsBoundAsTheElementIsApplied)
{
    applyElementAttributes (component, *element ("<e dataSource='data://attributes/a,data://attributes/b'/>"));
    EXPECT_EQ (component.getDataSourceText(), "data://attributes/a,data://attributes/b");
    EXPECT_NE (component.getOwnedVirtualSource(), nullptr) << "a list of sources is bound through a virtual one";
    component.unbindDataSource();
}

TEST_F (ElementAttributesTest, DropPaintersAreMadeOnceAndOnlyForANonEmptyInterest)
{
    applyElementAttributes (component, *element ("<e isInterestedInDrop=''/>"));
    EXPECT_FALSE (component.hasDropHighlight());

    applyElementAttributes (component, *element ("<e isInterestedInDrop='accepts'/>"));
    ASSERT_TRUE (component.hasDropHighlight());
    const auto* painter = component.getDropHighlightBackground();

    applyElementAttributes (component, *element ("<e isInterestedInDrop='accepts'/>"));
    EXPECT_EQ (component.getDropHighlightBackground(), painter);

    applyElementAttributes (component, *element ("<e dragDescription=''/>"));
    EXPECT_TRUE (component.hasDragHighlight()) << "the attribute alone, even empty, makes the drag painter";
}

TEST_F (ElementAttributesTest, DragAndDropTurnsClickInterceptionOnAndClearingTurnsItOff)
{
    juce::Component content;
    component.setContentComponent (&content);
    component.setMouseEventsEnabled (false);

    applyElementAttributes (component, *element ("<e dragDescription='track:1'/>"));
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
    content.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self) << "the hosted component takes clicks too";

    applyElementAttributes (component, *element ("<e isInterestedInFileDrop='files'/>"));
    clearElementAttributes (component, *element ("<e dragDescription='track:1'/>"));
    component.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self) << "the file-drop interest is still there, in clear mode";
    EXPECT_TRUE (children);

    component.setContentComponent (nullptr);
}

} // namespace
