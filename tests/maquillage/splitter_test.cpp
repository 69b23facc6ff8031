// The splitter between two skin elements: drags rewrite the siblings' own widths or heights
// through the real layout pass of a skin built from a folder.

#include "FakeDisplays.h"
#include "RecordingScriptHost.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableSplitterComponent.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;

class SplitterTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        manager.scriptRunner = [] (const juce::String&, const juce::String&) {};
        host.setLayoutManager (&manager, nullptr);
    }

    void TearDown() override
    {
        host.setLayoutManager (nullptr, nullptr);
        folder.deleteRecursively();
    }

    /** Builds a body holding one container of the class, with the three elements inside. */
    void build (const juce::String& styles, const juce::String& containerClass, const juce::String& children)
    {
        folder.createDirectory();
        folder.getChildFile ("application.xml")
            .replaceWithText ("<application><head><style>" + styles + "</style></head><body><block id=\"box\" class=\""
                              + containerClass + "\">" + children + "</block></body></application>");
        ASSERT_EQ (manager.load (folder.getFullPathName(), true, true, true), skinBuilt);
        splitter = dynamic_cast<StylableSplitterComponent*> (manager.getComponentById ("split")->getContentComponent());
        ASSERT_NE (splitter, nullptr);
    }

    juce::MouseEvent event (juce::Point<int> at, juce::Point<int> downAt) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, splitter, splitter, now, downAt.toFloat(), now, 1, at != downAt);
    }

    /** Presses at (2, 2), drags by each offset from there in turn, and releases unless told. */
    void drag (std::initializer_list<juce::Point<int>> offsets, bool release = true)
    {
        const juce::Point<int> down (2, 2);
        splitter->mouseDown (event (down, down));

        for (const auto& offset : offsets)
            splitter->mouseDrag (event (down + offset, down));

        if (release)
            splitter->mouseUp (event (down + *std::prev (offsets.end()), down));
    }

    LayoutComponent& element (const char* id) { return *manager.getComponentById (id); }
    int widthOf (const char* id) { return element (id).getStyle().width.get().number; }
    int heightOf (const char* id) { return element (id).getStyle().height.get().number; }

    zindo::test::FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    zindo::test::RecordingScriptHost host;
    LayoutManager manager;
    juce::File folder = juce::File::createTempFile ("splitter-skin");
    StylableSplitterComponent* splitter = nullptr;
};

const juce::String rowStyles = "<row width=\"800\" height=\"100\"/><split width=\"10\" height=\"100%\"/>"
                               "<w200 width=\"200\" height=\"100%\"/><w300 width=\"300\" height=\"100%\"/>"
                               "<min195 min-width=\"195\"/><half width=\"50%\" height=\"100%\"/>";

const juce::String rowOf (const char* leftClass, const char* rightClass)
{
    return juce::String ("<block id=\"left\" class=\"") + leftClass + "\"/><splitter id=\"split\" class=\"split\"/>"
         + "<block id=\"right\" class=\"" + rightClass + "\"/>";
}

TEST_F (SplitterTest, WidthDragsMoveTheBoundaryWithinWhatTheLayoutAllows)
{
    struct Case
    {
        const char* left;
        std::initializer_list<juce::Point<int>> offsets;
        int leftWidth, rightWidth;
    };

    // 10 left, then on to 250 left: the left side stops at 0 and the right takes what it gave.
    const Case cases[] = { { "w200", { { -10, 0 } }, 190, 310 },
                           { "w200", { { -10, 0 }, { -250, 0 } }, 0, 550 },
                           { "w200", { { 15, 0 } }, 215, 285 },
                           // The minimum stops the left side: neither side changes.
                           { "w200 min195", { { -10, 0 } }, 200, 300 },
                           // 50 % of 800 shows as 400 pixels and is dragged from there.
                           { "half", { { 0, 0 } }, 400, 300 },
                           { "half", { { -10, 0 } }, 390, 310 } };

    for (const auto& c : cases)
    {
        build (rowStyles, "row", rowOf (c.left, "w300"));
        drag (c.offsets);
        EXPECT_EQ (widthOf ("left"), c.leftWidth) << c.left;
        EXPECT_FALSE (element ("left").getStyle().width.get().isPercentLike()) << c.left;
        EXPECT_EQ (widthOf ("right"), c.rightWidth) << c.left;
        EXPECT_EQ (element ("left").getWidth(), c.leftWidth) << c.left;
        manager.unload (true, true, true);
    }
}

TEST_F (SplitterTest, HeightDragsKeepWithinBothBoundsAndNeverChangeAnAutoSibling)
{
    const juce::String styles = "<column width=\"100\" height=\"800\"/><split width=\"100%\" height=\"10\"/>"
                                "<h200 height=\"200\" width=\"100%\"/><h300 height=\"300\" width=\"100%\"/>"
                                "<bounded min-height=\"50\" max-height=\"400\"/><hauto height=\"auto\" width=\"100%\"/>";

    struct Case
    {
        const char *upper, *lower;
        std::initializer_list<juce::Point<int>> offsets;
        int upperHeight, lowerHeight;
    };

    const Case cases[] = { { "h200 bounded", "h300 bounded", { { 0, 20 } }, 220, 280 },
                           { "h200 bounded", "h300 bounded", { { 0, -30 } }, 170, 330 },
                           // Two events of one drag: the second moves by what the first left.
                           { "h200 bounded", "h300 bounded", { { 0, 10 }, { 0, 25 } }, 225, 275 },
                           // Without "max-height" every height is out of bounds, either way.
                           { "h200", "h300", { { 0, 20 } }, 200, 300 },
                           { "h200", "h300", { { 0, -20 } }, 200, 300 },
                           // Next to "auto" the other side takes the whole step, event by event.
                           { "hauto", "h300 bounded", { { 0, 20 } }, StyleSize::autoMarker, 280 },
                           { "h200 bounded", "hauto", { { 0, 10 }, { 0, 20 } }, 220, StyleSize::autoMarker } };

    for (const auto& c : cases)
    {
        build (styles, "column",
               juce::String ("<block id=\"upper\" class=\"") + c.upper + "\"/><splitter id=\"split\" class=\"split\"/>"
                   + "<block id=\"lower\" class=\"" + c.lower + "\"/>");
        drag (c.offsets);
        EXPECT_EQ (heightOf ("upper"), c.upperHeight) << c.upper << " / " << c.lower;
        EXPECT_EQ (heightOf ("lower"), c.lowerHeight) << c.upper << " / " << c.lower;

        if (c.lowerHeight > 0)
        {
            EXPECT_EQ (element ("lower").getHeight(), c.lowerHeight) << c.lower;
        }

        manager.unload (true, true, true);
    }

    build (styles, "column", "<block id=\"upper\" class=\"hauto\"/><splitter id=\"split\" class=\"split\"/>"
                             "<block id=\"lower\" class=\"h300 bounded\"/>");
    drag ({ { 0, 20 } });
    EXPECT_TRUE (element ("upper").getStyle().height.get().isAuto());
}

TEST_F (SplitterTest, ASplitterAtTheEdgeOrOfNeitherSizeDoesNothing)
{
    build (rowStyles, "row", "<splitter id=\"split\" class=\"split\"/><block id=\"left\" class=\"w200\"/>"
                             "<block id=\"right\" class=\"w300\"/>");
    drag ({ { -10, 0 } });
    EXPECT_EQ (widthOf ("left"), 200);
    EXPECT_EQ (widthOf ("right"), 300);
    manager.unload (true, true, true);

    build (rowStyles + "<small width=\"10\" height=\"10\"/>", "row",
           "<block id=\"left\" class=\"w200\"/><splitter id=\"split\" class=\"small\"/><block id=\"right\" class=\"w300\"/>");
    drag ({ { -10, 0 } });
    EXPECT_EQ (widthOf ("left"), 200);
    EXPECT_EQ (widthOf ("right"), 300);
}

TEST_F (SplitterTest, ADragStartsInsideWithoutAPressAndTheReleaseLaysOutTheBody)
{
    build (rowStyles, "row", rowOf ("w200", "w300"));

    // No press: a drag event outside the splitter starts nothing, the first one inside does.
    const juce::Point<int> inside (2, 2);

    for (const auto outside : { juce::Point<int> (-5, 2), juce::Point<int> (20, 2), juce::Point<int> (2, 100),
                                juce::Point<int> (0, 2), juce::Point<int> (2, 0) })
    {
        splitter->mouseDrag (event (outside, outside));
        EXPECT_FALSE (splitter->isDragging()) << outside.toString();
    }

    splitter->mouseDrag (event (inside, inside));
    EXPECT_TRUE (splitter->isDragging());
    splitter->mouseDrag (event (inside + juce::Point<int> (-10, 0), inside));
    EXPECT_EQ (widthOf ("left"), 190);

    // A style changed in memory shows at the release.
    element ("right").getStyle().width.set (StyleSize::pixels (123));
    splitter->mouseUp (event (inside, inside));
    EXPECT_FALSE (splitter->isDragging());
    EXPECT_EQ (element ("right").getWidth(), 123);

    // A new press starts counting again from where it is.
    drag ({ { -10, 0 } });
    EXPECT_EQ (widthOf ("left"), 180);
}

} // namespace
