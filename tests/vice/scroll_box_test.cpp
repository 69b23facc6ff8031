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
