// Auto-sizing a column (a double click on a header divider) measures the column's value in
// every row of the table: this is what the user waits for on a large collection.

#include "lube/LubeLookAndFeel.h"
#include "lube/Style.h"
#include "lube/Table.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <random>
#include <vector>

namespace
{

using namespace lube;

constexpr int rowCount = 100000;

/** Track titles like "Deep night Groove (Extended Mix)" in column 1, BPMs in column 2. */
class TitlesTable : public Table
{
public:
    TitlesTable()
    {
        const char* const words[] = { "Deep", "night", "Groove", "HOUSE", "love", "Tech", "dub", "Sunrise", "Bass",
                                      "the", "City", "lights", "Dream", "Machine", "soul", "Echo" };
        const char* const versions[] = { "", " (Extended Mix)", " (Radio Edit)", " - Original Mix" };

        std::mt19937 random (4711);
        titles.reserve (rowCount);

        for (int i = 0; i < rowCount; ++i)
        {
            juce::String title;

            for (int w = 2 + static_cast<int> (random() % 4); --w >= 0;)
                title << words[random() % std::size (words)] << (w > 0 ? " " : "");

            titles.push_back (title + versions[random() % std::size (versions)]);
        }

        columns.addColumn (Id (1), Value (""));
        columns.addColumn (Id (2), Value (0.0));
    }

    Index getRowCount() override { return Index (rowCount); }
    Columns& getColumns() override { return columns; }
    bool isCellEditable (const CellPosition&) override { return false; }
    bool setCellValue (const CellPosition&, const Value&) override { return false; }

    Value getCellValue (const CellPosition& cell) override
    {
        const auto row = static_cast<std::size_t> (cell.getRow().getValue());
        return cell.getColumn() == Id (1) ? Value (titles[row]) : Value (120.0 + static_cast<double> (row % 60));
    }

private:
    std::vector<juce::String> titles;
    Columns columns;
};

// The object model's look and feel made concrete, as the program's own subclasses make it.
struct BenchLookAndFeel : LubeLookAndFeel
{
    std::unique_ptr<juce::LookAndFeel> clone() const override { return std::make_unique<BenchLookAndFeel>(); }
};

// Argument: the column (1 texts that measure themselves, 2 numbers that do not).
void maximumWidthOverAllRows (benchmark::State& state)
{
    static const core::Ref<TitlesTable> table (new TitlesTable());
    static BenchLookAndFeel lookAndFeel;

    Style style;
    style.setFont (juce::Font (18.0f, juce::Font::plain));
    style.setLookAndFeel (&lookAndFeel);
    const Id column (static_cast<std::uint64_t> (state.range (0)));

    for (auto _ : state)
        benchmark::DoNotOptimize (table->getMaximumWidth (column, style));

    state.SetItemsProcessed (state.iterations() * rowCount);
}

BENCHMARK (maximumWidthOverAllRows)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

} // namespace
