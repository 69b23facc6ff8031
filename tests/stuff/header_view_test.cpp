#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "stuff/TableHeaderColumnsView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

/** A columns model kept in a vector. */
class MemoryColumns : public stuff::HeaderColumnsModel
{
public:
    struct Column
    {
        lube::Id id;
        juce::String title;
        int width = 0;
        bool visible = true, resizable = true, sortable = true;
    };

    std::vector<Column> columns;
    lube::Id sortId;
    bool forwards = false;

    int getColumnCount() const override { return static_cast<int> (columns.size()); }
    lube::Id getColumnId (int i) const override { return at (i).id; }
    juce::String getColumnTitle (int i) const override { return at (i).title; }
    int getColumnWidth (int i) const override { return at (i).width; }
    bool isColumnVisible (int i) const override { return at (i).visible; }
    bool isColumnResizable (int i) const override { return at (i).resizable; }
    bool isColumnSortable (int i) const override { return at (i).sortable; }
    lube::Id getSortId() const override { return sortId; }
    bool isSortForwards() const override { return forwards; }

    void moveColumn (lube::Id id, int newIndex) override
    {
        const auto from = indexOfColumn (id);

        if (from == newIndex)
            return;

        const auto column = columns[static_cast<std::size_t> (from)];
        columns.erase (columns.begin() + from);
        columns.insert (columns.begin() + newIndex, column);
    }

    void setColumnWidth (lube::Id id, int width) override { columns[static_cast<std::size_t> (indexOfColumn (id))].width = width; }
    void setColumnVisible (lube::Id id, bool visible) override { columns[static_cast<std::size_t> (indexOfColumn (id))].visible = visible; }
    void setSort (lube::Id id, bool sortForwards) override
    {
        sortId = id;
        forwards = sortForwards;
    }

    juce::String order() const
    {
        juce::StringArray ids;

        for (const auto& c : columns)
            ids.add (juce::String (c.id.getValue()));

        return ids.joinIntoString (",");
    }

private:
    const Column& at (int i) const { return columns[static_cast<std::size_t> (i)]; }
};

struct ChangeCount : stuff::TableHeaderColumnsView::Listener
{
    void columnsViewChanged (stuff::HeaderColumnsModel&) override { ++changes; }
    int changes = 0;
};

class HeaderView : public zindo::test::GuiTest
{
protected:
    HeaderView()
    {
        table.setBounds (0, 0, 600, 300);
        table.addToDesktop (0);
        table.setVisible (true);
    }

    ~HeaderView() override { table.removeFromDesktop(); }

    juce::String headerOrder() const
    {
        juce::StringArray ids;
        auto& header = table.getHeader();

        for (int i = 0; i < header.getNumColumns (false); ++i)
            ids.add (juce::String (header.getColumnIdOfIndex (i, false)));

        return ids.joinIntoString (",");
    }

    core::Ref<MemoryColumns> makeModel()
    {
        core::Ref<MemoryColumns> model (new MemoryColumns());
        model->columns = { { lube::Id (3), "Artist", 145 }, { lube::Id (2), "Title", 0 }, { lube::Id (10), "BPM", 60, false } };
        model->sortId = lube::Id (2);
        model->forwards = true;
        return model;
    }

    juce::TableListBox table;
    stuff::HeaderColumnsPort source;
};

TEST_F (HeaderView, AModelBuildsTheHeaderAndNewColumnsStartAtTheDefaultWidths)
{
    source.setValue (makeModel());
    stuff::TableHeaderColumnsView view (table);
    view.columnsInput.connectTo (source, true);
    zindo::test::runMessageLoopFor (50);
    auto& header = table.getHeader();

    EXPECT_EQ (headerOrder(), "3,2,10");
    EXPECT_EQ (header.getColumnName (3), "Artist");
    EXPECT_EQ (header.getColumnWidth (3), 145);
    EXPECT_EQ (header.getColumnWidth (2), 100) << "a column without a width of its own";
    header.setColumnWidth (2, 5);
    EXPECT_EQ (header.getColumnWidth (2), 30) << "the minimum width";
    EXPECT_FALSE (header.isColumnVisible (10));
    EXPECT_EQ (header.getSortColumnId(), 2);
    EXPECT_TRUE (header.isSortedForwards());

    // A new model with another order, one column fewer and one more.
    auto next = makeModel();
    next->columns = { { lube::Id (10), "BPM", 70 }, { lube::Id (4), "Album", 90, false }, { lube::Id (3), "Artist", 145 } };
    next->sortId = {};
    source.setValue (next);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return headerOrder() == "10,4,3"; })) << headerOrder();
    EXPECT_TRUE (header.isColumnVisible (10));
    EXPECT_FALSE (header.isColumnVisible (4));
    EXPECT_EQ (header.getSortColumnId(), 0);

    // Titles are shown again after a language change, from the same model.
    next->columns[2].title = "Interpret";
    view.languageChanged (nullptr);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&header] { return header.getColumnName (3) == "Interpret"; }));

    source.setValue (nullptr);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&header] { return header.getNumColumns (false) == 0; }));
}

TEST_F (HeaderView, WhatTheUserDoesInTheHeaderGoesIntoTheModel)
{
    const auto model = makeModel();
    source.setValue (model);
    stuff::TableHeaderColumnsView view (table);
    view.columnsInput.connectTo (source, true);
    ChangeCount count;
    view.addListener (&count);
    zindo::test::runMessageLoopFor (50);
    count.changes = 0;
    auto& header = table.getHeader();

    header.moveColumn (2, 0);
    header.setColumnWidth (3, 200);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return model->order() == "2,3,10"; })) << model->order();
    EXPECT_EQ (model->columns[1].width, 200);
    EXPECT_GT (count.changes, 0);

    header.setSortColumnId (3, false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return model->sortId == lube::Id (3); }));
    EXPECT_FALSE (model->forwards);

    header.setColumnVisible (10, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return model->columns[2].visible; }));
    view.removeListener (&count);
}

TEST_F (HeaderView, AStretchingHeaderFitsTheModelsWidthsToTheTableAndKeepsThemInTheModel)
{
    const auto model = makeModel();
    model->columns[1].width = 100;
    source.setValue (model);
    auto& header = table.getHeader();
    header.setStretchToFitActive (true);
    stuff::TableHeaderColumnsView view (table);
    view.columnsInput.connectTo (source, true);

    // Artist and Title share the table's width as 145 to 100 (BPM is hidden), at each width.
    for (const auto width : { 600, 300, 700 })
    {
        table.setSize (width, 300);
        const auto shown = table.getVisibleContentWidth();
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return std::abs (header.getTotalWidth() - shown) <= 2; }))
            << header.getTotalWidth() << " of " << shown << " at " << width;
        EXPECT_NEAR (header.getColumnWidth (3) * 100.0 / header.getColumnWidth (2), 145.0, 2.0) << width;
        zindo::test::runMessageLoopFor (50);
        EXPECT_EQ (model->columns[0].width, 145) << "a fit is not the user's width, at " << width;
        EXPECT_EQ (model->columns[1].width, 100) << width;
    }

    // The model's order and visibility still follow the header.
    header.moveColumn (2, 0);
    header.setColumnVisible (10, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return model->order() == "2,3,10" && model->columns[2].visible; }))
        << model->order();
    EXPECT_EQ (model->columns[0].width, 100);
    EXPECT_EQ (model->columns[1].width, 145);
    EXPECT_LE (header.getTotalWidth(), table.getVisibleContentWidth() + 2) << "the column shown takes its room from the others";

    // A model loaded again (the same profile after a language change) is fitted from its own widths.
    view.languageChanged (nullptr);
    zindo::test::runMessageLoopFor (100);
    EXPECT_NEAR (header.getColumnWidth (3) * 100.0 / header.getColumnWidth (2), 145.0, 2.0);
    EXPECT_NEAR (header.getColumnWidth (10) * 100.0 / header.getColumnWidth (2), 60.0, 2.0);
}

} // namespace
