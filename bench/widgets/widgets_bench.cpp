// What the user waits for in large lists: the table editor over a 100,000-row collection
// (selecting, rebuilding after a change, painting a screenful, auto-sizing), a tree of 50,000
// open nodes, and a value selector of 10,000 columns, each beside the stock JUCE widget doing
// the same work.

#include "lube/LubeLookAndFeel.h"
#include "lube/TableEditor.h"
#include "vice/ScrollBox.h"
#include "vice/ViceTreeView.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using namespace lube;

void ensureGui()
{
    static juce::ScopedJuceInitialiser_GUI gui;
}

constexpr int rowCount = 100000;

class TextRowsTable : public Table
{
public:
    TextRowsTable()
    {
        columns.addColumn (Id (1), Value (""));
        columns.addColumn (Id (2), Value (""));
        columns.addColumn (Id (3), Value (""));
    }

    Index getRowCount() override { return Index (rowCount); }
    Columns& getColumns() override { return columns; }
    bool isCellEditable (const CellPosition&) override { return false; }
    bool setCellValue (const CellPosition&, const Value&) override { return false; }
    Value getCellValue (const CellPosition& cell) override { return Value (textOf (cell.getRow().getValue(), (int) cell.getColumn().getValue())); }

    static juce::String textOf (std::int64_t row, int column) { return "Track " + juce::String (row) + " / " + juce::String (column); }

private:
    Columns columns;
};

struct BenchLookAndFeel : LubeLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<BenchLookAndFeel>(); }
};

struct EditorFixture
{
    EditorFixture()
    {
        ensureGui();
        editor.setLookAndFeel (&lookAndFeel);
        editor.setBounds (0, 0, 900, 28 + 50 * 16);
        editor.setSubject (table.get());
        for (int c = 1; c <= 3; ++c)
            editor.getHeader().addColumn ("Column " + juce::String (c), c, 250);
    }

    ~EditorFixture() { editor.setLookAndFeel (nullptr); }

    BenchLookAndFeel lookAndFeel;
    core::Ref<TextRowsTable> table { new TextRowsTable() };
    TableEditor editor;
};

void tableEditorSelectAll (benchmark::State& state)
{
    EditorFixture f;
    for (auto _ : state)
    {
        f.editor.selectAll();
        f.editor.clearSelection();
    }
}
BENCHMARK (tableEditorSelectAll)->Unit (benchmark::kMillisecond);

void tableEditorTableChanged (benchmark::State& state)
{
    EditorFixture f;
    f.editor.getState().cellEvent (f.editor, CellPosition (Index (500), Id (1)), 0);
    for (auto _ : state)
        f.table->notifyTableChanged();
}
BENCHMARK (tableEditorTableChanged)->Unit (benchmark::kMillisecond);

void tableEditorSetSelection (benchmark::State& state)
{
    EditorFixture f;
    IndexSelection every { Index (rowCount) };
    for (std::int64_t i = 0; i < rowCount; i += 2)
        every.select (Index (i));

    for (auto _ : state)
        f.editor.setSelection (every);
}
BENCHMARK (tableEditorSetSelection)->Unit (benchmark::kMillisecond);

void tableEditorPaint50Rows (benchmark::State& state)
{
    EditorFixture f;
    juce::Image image (juce::Image::ARGB, f.editor.getWidth(), f.editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        f.editor.paintEntireComponent (g, false);
    }
}
BENCHMARK (tableEditorPaint50Rows)->Unit (benchmark::kMillisecond);

/** The stock table drawing the same texts. */
struct PlainModel : juce::TableListBoxModel
{
    int getNumRows() override { return rowCount; }
    void paintRowBackground (juce::Graphics& g, int row, int, int, bool) override
    {
        g.fillAll ((row & 1) ? juce::Colours::darkgrey : juce::Colours::black);
    }
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font ((float) height - 2.0f));
        g.drawFittedText (TextRowsTable::textOf (row, column), 0, 0, width, height, juce::Justification::centredLeft, 1);
    }
};

void plainTableListBoxPaint50Rows (benchmark::State& state)
{
    ensureGui();
    PlainModel model;
    juce::TableListBox list ("plain", &model);
    list.setBounds (0, 0, 900, 28 + 50 * 16);
    list.setRowHeight (16);
    list.setHeaderHeight (28);
    for (int c = 1; c <= 3; ++c)
        list.getHeader().addColumn ("Column " + juce::String (c), c, 250);
    list.updateContent();

    juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        list.paintEntireComponent (g, false);
    }
}
BENCHMARK (plainTableListBoxPaint50Rows)->Unit (benchmark::kMillisecond);

void tableEditorAutoSizeAllColumns (benchmark::State& state)
{
    EditorFixture f;
    for (auto _ : state)
        f.editor.autoSizeAllColumns();
    state.counters["columns"] = 3;
}
BENCHMARK (tableEditorAutoSizeAllColumns)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

//==============================================================================
constexpr int treeItems = 50000;

struct ViceLeaf : vice::ViceTreeViewItem
{
    bool mightContainSubItems() override { return getNumSubItems() > 0; }
};

struct JuceLeaf : juce::TreeViewItem
{
    bool mightContainSubItems() override { return getNumSubItems() > 0; }
};

template <class Item>
std::unique_ptr<Item> makeTree()
{
    auto root = std::make_unique<Item>();
    for (int folder = 0; folder < treeItems / 100; ++folder)
    {
        auto* node = new Item();
        for (int i = 0; i < 99; ++i)
            node->addSubItem (new Item());
        root->addSubItem (node);
    }
    return root;
}

void viceTreeViewLayoutAndPageScroll (benchmark::State& state)
{
    ensureGui();
    auto root = makeTree<ViceLeaf>();
    vice::ViceTreeView view;
    view.setBounds (0, 0, 300, 600);
    view.setDefaultOpenness (true);
    view.setRootItem (root.get());

    // Attaching the root lays the tree out at once, here as in JUCE's tree.
    for (auto _ : state)
    {
        view.setRootItem (nullptr);
        view.setRootItem (root.get());
        auto* viewport = view.getViewport();
        viewport->setViewPosition (0, (viewport->getViewPositionY() + 600) % 900000);
    }
    view.setRootItem (nullptr);
}
BENCHMARK (viceTreeViewLayoutAndPageScroll)->Unit (benchmark::kMillisecond);

void juceTreeViewLayoutAndPageScroll (benchmark::State& state)
{
    ensureGui();
    auto root = makeTree<JuceLeaf>();
    juce::TreeView view;
    view.setBounds (0, 0, 300, 600);
    view.setDefaultOpenness (true);
    view.setRootItem (root.get());

    for (auto _ : state)
    {
        view.setRootItem (nullptr);
        view.setRootItem (root.get());
        auto* viewport = view.getViewport();
        viewport->setViewPosition (0, (viewport->getViewPositionY() + 600) % 900000);
    }
    view.setRootItem (nullptr);
}
BENCHMARK (juceTreeViewLayoutAndPageScroll)->Unit (benchmark::kMillisecond);

//==============================================================================
struct CountModel : juce::ListBoxModel
{
    int getNumRows() override { return 10000; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
};

void scrollBoxRefreshAndPage (benchmark::State& state)
{
    ensureGui();
    CountModel model;
    vice::ScrollBox box ("values", &model);
    box.setBounds (0, 0, 800, 40);
    box.updateContent();
    for (auto _ : state)
    {
        box.updateContent();
        auto* viewport = box.getViewport();
        viewport->setViewPosition ((viewport->getViewPositionX() + 800) % 200000, 0);
    }
}
BENCHMARK (scrollBoxRefreshAndPage)->Unit (benchmark::kMicrosecond);

void juceListBoxRefreshAndPage (benchmark::State& state)
{
    ensureGui();
    CountModel model;
    juce::ListBox list ("values", &model);
    list.setBounds (0, 0, 40, 800);
    list.setRowHeight (22);
    list.updateContent();
    for (auto _ : state)
    {
        list.updateContent();
        auto* viewport = list.getViewport();
        viewport->setViewPosition (0, (viewport->getViewPositionY() + 800) % 200000);
    }
}
BENCHMARK (juceListBoxRefreshAndPage)->Unit (benchmark::kMicrosecond);

} // namespace
