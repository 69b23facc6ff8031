#pragma once

#include "core/Ref.h"
#include "lube/Command.h"
#include "stuff/Uri.h"

#include <memory>

namespace stuff
{
class Rows;
}

namespace velqa
{

/** "analyze": queues the analysis of every collection track of a node (the URI's rows, filtered
    by its query), asking first when one of them crashed the analysis before. Message thread. */
class AnalysisCommand : public lube::Command
{
public:
    AnalysisCommand (const stuff::Uri& node, int analysisMask);

    juce::String getName() const override { return "analyze"; }
    /** Code 0 "OK"; code 11 with "OK" when the URI gives no rows. */
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri uri;
    int mask;
};

/** "cancelAnalysis": cancels the analysis of the one track the URI selects. Code 0 "OK"; code 11
    with "OK" for no rows or more than one. Message thread. */
class CancelAnalysisCommand : public lube::Command
{
public:
    explicit CancelAnalysisCommand (const stuff::Uri& node);

    juce::String getName() const override { return "cancelAnalysis"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri uri;
};

std::unique_ptr<lube::Command> createAnalysisCommand (const stuff::Uri& uri, int mask);
std::unique_ptr<lube::Command> createCancelAnalysisCommand (const stuff::Uri& uri);

/** The analysis launcher of the command and of the analysis button: confirms a crashing track,
    marks the rows queued in one statement and starts one task per collection track in one batch
    of the task manager. Code 0 "OK", also when the user cancels. */
lube::Status launchAnalysis (const core::Ref<stuff::Rows>& rows, int mask);

bool containsCollectionTrack (const stuff::Rows& rows);
/** A collection track among the rows has status 4 (crashing). */
bool hasCrashingTrack (const stuff::Rows& rows);

} // namespace velqa
