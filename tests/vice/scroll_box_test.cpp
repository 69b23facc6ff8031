#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/ScrollBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct ColumnsModel : juce::ListBoxModel
{
    explicit ColumnsModel (int rowCount) : rows (rowCount) {}
    int getNumRows() override { return rows; }
    void paintListBoxItem (int row, juce::Graphics& g, int, int, bool selected) override
    {
        g.fillAll (selected ? juce::Colours::red : juce::Colours::blue);
        painted.push_back (row);
    }
    void selectedRowsChanged (int lastRowSelected) override { changes.push_back (lastRowSelected); }

    int rows;
    std::vector<int> changes;
    std::vector<int> painted;
};

class ScrollBoxTest : public zindo::test::GuiTest
{
protected:
    std::vector<int> selectedOf (const vice::ScrollBox& box) const
    {
        std::vector<int> rows;
        const auto set = box.getSelectedRows();
        for (int i = 0; i < set.size(); ++i)
            rows.push_back (set[i]);
        return rows;
    }

    static bool press (juce::Component& c, int key, int mods = 0) { return c.keyPressed (juce::KeyPress (key, juce::ModifierKeys (mods), 0)); }
};

TEST_F (ScrollBoxTest, ColumnsOfAHundredPixelViewportAndPageKeys)
{
    ColumnsModel model (10);
    vice::ScrollBox box ("values", &model);
    box.setBounds (0, 0, 100, 40);
    box.updateContent();
    EXPECT_EQ (box.getViewport()->getNumRowComponents(), 5);

    box.selectRow (0);
    EXPECT_TRUE (press (box, juce::KeyPress::pageDownKey));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 4 }));

    EXPECT_TRUE (press (box, juce::KeyPress::endKey));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 9 }));
    EXPECT_GT (box.getViewport()->getViewPositionX(), 0);
    EXPECT_TRUE (press (box, juce::KeyPress::homeKey));
    EXPECT_EQ (box.getViewport()->getViewPositionX(), 0);

    EXPECT_FALSE (press (box, juce::KeyPress::upKey));
    EXPECT_FALSE (press (box, juce::KeyPress::returnKey));
    EXPECT_FALSE (press (box, juce::KeyPress::leftKey, juce::ModifierKeys::altModifier));
}

TEST_F (ScrollBoxTest, ShiftRightExtendsOnlyWithMultipleSelection)
{
    for (bool multiple : { true, false })
    {
        ColumnsModel model (10);
        vice::ScrollBox box ("values", &model);
        box.setBounds (0, 0, 100, 40);
        box.setMultipleSelectionEnabled (multiple);
        box.updateContent();
        box.selectRow (3);
        press (box, juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier);
        EXPECT_EQ (selectedOf (box), multiple ? (std::vector<int> { 3, 4 }) : (std::vector<int> { 4 })) << multiple;
    }
}

TEST_F (ScrollBoxTest, WithoutRowsKeysSelectNothing)
{
    ColumnsModel model (0);
    vice::ScrollBox box ("values", &model);
    box.setBounds (0, 0, 100, 40);
    box.updateContent();

    for (int key : { juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::homeKey, juce::KeyPress::endKey })
        press (box, key);

    EXPECT_TRUE (selectedOf (box).empty());
    EXPECT_TRUE (model.changes.empty());
}

TEST_F (ScrollBoxTest, AVerticalWheelScrollsTheOnlyHorizontalBar)
{
    ColumnsModel model (40);
    vice::ScrollBox box ("values", &model);
    box.setBounds (0, 0, 100, 60);
    box.updateContent();
    ASSERT_TRUE (box.getViewport()->getHorizontalScrollBar().isVisible());
    ASSERT_FALSE (box.getViewport()->getVerticalScrollBar().isVisible());

    box.getViewport()->setViewPosition (200, 0);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    const auto t = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {}, 1.0f, 0, 0, 0, 0, &box,
                                  &box, t, { 10.0f, 10.0f }, t, 0, false);
    box.mouseWheelMove (event, wheel);
    zindo::test::runMessageLoopFor (20);  // the bar tells the viewport later
    EXPECT_EQ (box.getViewport()->getViewPositionX(), 300);  // the bar takes -dy: 10 steps of 20 pixels per whole unit

    wheel.deltaX = 0.5f;  // both at once: ignored
    box.mouseWheelMove (event, wheel);
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (box.getViewport()->getViewPositionX(), 300);
}

TEST_F (ScrollBoxTest, RowsAreReusedAndPaintedWithTheirInsets)
{
    ColumnsModel model (10);
    vice::ScrollBox box ("values", &model);
    box.setBounds (0, 0, 100, 40);
    box.setRowInsets (2, 3);
    box.updateContent();
    box.selectRow (1);

    const auto image = box.createComponentSnapshot (box.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (22 + 11, 20), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (11, 20), juce::Colours::blue);
    EXPECT_NE (image.getPixelAt (22 + 11, 1), juce::Colours::red);  // the inset stays free
}

TEST_F (ScrollBoxTest, VerticalScrollBoxKeysMoveAlongTheRows)
{
    ColumnsModel model (10);
    vice::VerticalScrollBox list ("list", &model);
    list.setBounds (0, 0, 100, 100);
    list.setRowHeight (20);
    list.setMultipleSelectionEnabled (true);
    list.updateContent();
    list.selectRow (2);

    EXPECT_TRUE (press (list, juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (list.getNumSelectedRows(), 2);
    EXPECT_TRUE (press (list, juce::KeyPress::pageDownKey));
    EXPECT_EQ (list.getSelectedRow(), 8);
    EXPECT_FALSE (press (list, juce::KeyPress::leftKey));
    EXPECT_FALSE (press (list, juce::KeyPress::rightKey));
}

} // namespace

namespace
{
/** Rows that can be dragged: the description names the rows it was asked for. */
struct DraggableModel : ColumnsModel
{
    using ColumnsModel::ColumnsModel;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override
    {
        juce::String text;
        for (int i = 0; i < rows.size(); ++i)
            text << rows[i] << " ";
        asked.push_back (text.trim());
        return text.trim();
    }
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override { doubleClicked.push_back (row); }

    std::vector<juce::String> asked;
    std::vector<int> doubleClicked;
};

/** A window-less drag container around the box, recording what drags start. */
struct DragHost : juce::Component, juce::DragAndDropContainer
{
    std::vector<juce::String> started;
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        started.push_back (details.description.toString());
    }
};

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, int mods, bool dragged = false,
                          int clicks = 1)
{
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), juce::ModifierKeys (mods), 1.0f,
                             0, 0, 0, 0, &component, &component, t, position.toFloat(), t, clicks, dragged);
}
} // namespace

TEST_F (ScrollBoxTest, MouseMovesSelectOnlyWhenAskedAndClicksFollowTheModifiers)
{
    DraggableModel model (10);
    vice::ScrollBox box ("values", &model);
    box.setBounds (0, 0, 100, 40);
    box.setMultipleSelectionEnabled (true);
    box.updateContent();

    auto* row3 = box.getViewport()->getComponentForRow (3);
    ASSERT_NE (row3, nullptr);
    const auto overRow3 = box.getLocalPoint (row3, row3->getLocalBounds().getCentre());
    box.mouseMove (mouseAt (box, overRow3, 0));
    EXPECT_TRUE (selectedOf (box).empty()) << "moving the mouse selects nothing unless asked";
    box.setMouseMoveSelectsRows (true);
    box.mouseMove (mouseAt (box, overRow3, 0));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 3 }));
    box.setMouseMoveSelectsRows (false);

    auto* row1 = box.getViewport()->getComponentForRow (1);
    auto* row2 = box.getViewport()->getComponentForRow (2);
    ASSERT_NE (row1, nullptr);
    ASSERT_NE (row2, nullptr);

    // A press on an unselected row selects it at once; Ctrl adds; Ctrl on a selected row takes it
    // out when the button comes up (not before: a drag may still start).
    row1->mouseDown (mouseAt (*row1, { 5, 5 }, juce::ModifierKeys::leftButtonModifier));
    row1->mouseUp (mouseAt (*row1, { 5, 5 }, 0));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 1 }));
    const int ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier;
    row2->mouseDown (mouseAt (*row2, { 5, 5 }, ctrl));
    row2->mouseUp (mouseAt (*row2, { 5, 5 }, juce::ModifierKeys::commandModifier));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 1, 2 }));
    row1->mouseDown (mouseAt (*row1, { 5, 5 }, ctrl));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 1, 2 }));
    row1->mouseUp (mouseAt (*row1, { 5, 5 }, juce::ModifierKeys::commandModifier));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 2 }));

    row2->mouseDoubleClick (mouseAt (*row2, { 5, 5 }, juce::ModifierKeys::leftButtonModifier, false, 2));
    EXPECT_EQ (model.doubleClicked, (std::vector<int> { 2 }));
}

TEST_F (ScrollBoxTest, DraggingARowStartsADragOfTheSelectedRowsOnce)
{
    DraggableModel model (10);
    DragHost host;
    host.setBounds (0, 0, 100, 40);
    vice::ScrollBox box ("values", &model);
    host.addAndMakeVisible (box);
    box.setBounds (0, 0, 100, 40);
    box.setMultipleSelectionEnabled (true);
    box.updateContent();
    box.selectRow (1);
    box.selectRangeOfRows (1, 2);

    auto* row2 = box.getViewport()->getComponentForRow (2);
    ASSERT_NE (row2, nullptr);
    const int left = juce::ModifierKeys::leftButtonModifier;
    row2->mouseDown (mouseAt (*row2, { 5, 5 }, left));
    row2->mouseDrag (mouseAt (*row2, { 5, 5 }, left, false));
    EXPECT_TRUE (model.asked.empty()) << "no drag before the mouse has moved";

    row2->mouseDrag (mouseAt (*row2, { 15, 5 }, left, true));
    row2->mouseDrag (mouseAt (*row2, { 18, 5 }, left, true));
    EXPECT_EQ (model.asked, (std::vector<juce::String> { "1 2" })) << "the selected rows, asked once";
    row2->mouseUp (mouseAt (*row2, { 18, 5 }, 0, true));
    EXPECT_EQ (selectedOf (box), (std::vector<int> { 1, 2 })) << "a drag keeps the selection";

    // A press on an unselected row drags that row alone.
    model.asked.clear();
    auto* row4 = box.getViewport()->getComponentForRow (4);
    ASSERT_NE (row4, nullptr);
    box.deselectAllRows();
    row4->mouseDown (mouseAt (*row4, { 5, 5 }, left));
    row4->mouseDrag (mouseAt (*row4, { 15, 5 }, left, true));
    EXPECT_EQ (model.asked, (std::vector<juce::String> { "4" }));
    host.removeChildComponent (&box);
}
