#pragma once

#include "core/Ref.h"
#include "stuff/Command.h"
#include "stuff/Row.h"

#include <functional>
#include <vector>

namespace stuff
{

/** Exports rows into the list or repository a target URI names: the target makes its own row
    for each source row (a hot-sample list wraps the track, the collection makes a collection
    track for the row's file) and the command keeps the rows made, first to last.

    So far the least the hot-sample tracks need: targets register a row factory under their URI
    text and the command hands it the source rows as given, without a source URI or selection
    query. "export" succeeds (0, "OK") when every row found a target row, and fails (1, "No
    target") for a URI nobody registered or a row its target refused. Message thread. */
class ExportRowsCommand : public MoveCommand
{
public:
    /** The target's row for the source row; null when it refuses the row. */
    using RowFactory = std::function<core::Ref<Row> (Row& source)>;

    /** A later registration under the same URI replaces the earlier one. */
    static void registerTarget (const juce::String& targetUri, RowFactory factory);
    static void unregisterTarget (const juce::String& targetUri);

    ExportRowsCommand (std::vector<core::Ref<Row>> sourceRows, const juce::String& targetUri);

    juce::String getName() const override { return "export"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** The rows made by the last execute. */
    const std::vector<core::Ref<Row>>& getResultRows() const noexcept { return results; }

private:
    std::vector<core::Ref<Row>> sources;
    juce::String target;
    std::vector<core::Ref<Row>> results;
};

} // namespace stuff
