#pragma once

#include "core/Ref.h"
#include "stuff/Command.h"
#include "stuff/Row.h"
#include "stuff/Uri.h"

#include <functional>
#include <vector>

namespace stuff
{

/** "transfer": copies the rows a source address selects (node and query) into the node of a
    target address. After execute, getCreatedIds holds the rows the target created and
    getTargetIds every row it took, so that the caller can select them in the target's view.
    Codes: 0 done (also nothing to do, or cancelled), 1, 2, 10 from locating a node, 3 the
    target has no rows, 8 the source query is not valid. One row or none is copied at once;
    more run behind a progress window. The program's task manager is paused and batched
    meanwhile; the target hears rowsChanged and then rowsAdded (created ids) afterwards.

    A second form exports given rows into a target that registered a row factory under its URI
    text (the hot-sample lists): 0 when every row found a target row, 1 ("No target") for a URI
    nobody registered or a refused row; getResultRows then holds the rows made.
    Message thread. */
class ExportRowsCommand : public MoveCommand
{
public:
    ExportRowsCommand (const Uri& source, const Uri& target);

    /** The target's row for the source row; null when it refuses the row. */
    using RowFactory = std::function<core::Ref<Row> (Row& source)>;

    /** A later registration under the same URI replaces the earlier one. */
    static void registerTarget (const juce::String& targetUri, RowFactory factory);
    static void unregisterTarget (const juce::String& targetUri);

    ExportRowsCommand (std::vector<core::Ref<Row>> sourceRows, const juce::String& targetUri);

    juce::String getName() const override { return "transfer"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** The rows made by the last execute of the row form. */
    const std::vector<core::Ref<Row>>& getResultRows() const noexcept { return results; }

private:
    std::unique_ptr<lube::CommandResult> exportGivenRows();

    const Uri sourceUri;
    const Uri targetUri;
    const bool givenRows = false;
    std::vector<core::Ref<Row>> sources;
    juce::String target;
    std::vector<core::Ref<Row>> results;
};

/** Transfers the rows of the source node with the ids into the target in the order the ids
    are listed (a single transfer takes them in the source's own order): one transfer for each
    run of ids that the source holds in rising positions. created and taken gather what each
    transfer made and took, in that order. The first failure is the result; ids the source does
    not hold are passed over. Message thread. */
std::unique_ptr<lube::CommandResult> transferInOrder (const Uri& source, const lube::IdSelection& ids, const Uri& target,
                                                      lube::IdSelection& created, lube::IdSelection& taken);

/** "routed-transfer": a transfer into a route node (where the rows must exist first: the
    collection, for tracks of a file list), then of those rows as they exist in the route into
    the target. The first step's failure is the result; otherwise the second step's status,
    selections included. */
class RoutedExportRowsCommand : public MoveCommand
{
public:
    RoutedExportRowsCommand (const Uri& source, const Uri& route, const Uri& target);

    juce::String getName() const override { return "routed-transfer"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri sourceUri;
    const Uri routeUri;
    const Uri targetUri;
};

} // namespace stuff
