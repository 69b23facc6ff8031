#include "lube/Command.h"
#include "vice/Step.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace lube;

/** A step that answers as told and counts its runs and its deletion. */
class CountingStep final : public vice::Step
{
public:
    CountingStep (bool succeeds, int& runCounter, int& deleteCounter)
        : Step ("Relocate tracks", false), answer (succeeds), runs (runCounter), deletions (deleteCounter)
    {
    }

    ~CountingStep() override { ++deletions; }

    bool perform (vice::ProgressReporter&) override
    {
        ++runs;
        return answer;
    }

private:
    bool answer;
    int& runs;
    int& deletions;
};

/** A command that replaces only what concrete commands must. */
class PlainCommand final : public Command
{
public:
    juce::String getName() const override { return "plain"; }
    std::unique_ptr<CommandResult> execute() override { return std::make_unique<Status> (0, "OK"); }
};

TEST (CommandResult, OnlyCodeZeroIsOk)
{
    EXPECT_TRUE (CommandResult (0).isOk());
    EXPECT_FALSE (CommandResult (1).isOk());
    EXPECT_FALSE (CommandResult (16).isOk());
    EXPECT_FALSE (CommandResult (-1).isOk());

    const Status aborted (0, "Aborted");
    EXPECT_TRUE (aborted.isOk());
    EXPECT_EQ (aborted.getMessage(), "Aborted");

    const std::unique_ptr<CommandResult> failed = std::make_unique<Status> (16, "OK");
    EXPECT_FALSE (failed->isOk());
    EXPECT_EQ (failed->getCode(), 16);
}

TEST (Command, UsageAndDescriptionDefaults)
{
    PlainCommand plain;
    int runs = 0, deletions = 0;
    StepCommand step (std::make_unique<CountingStep> (true, runs, deletions));

    for (const Command* command : { static_cast<const Command*> (&plain), static_cast<const Command*> (&step) })
    {
        EXPECT_EQ (command->getUsage(), "usage");
        EXPECT_EQ (command->getDescription(), "Description");
    }
}

TEST (StepCommand, ReportsTheStepsOutcome)
{
    int runs = 0, deletions = 0;

    {
        StepCommand succeeding (std::make_unique<CountingStep> (true, runs, deletions));
        EXPECT_EQ (succeeding.getName(), "Relocate tracks");
        EXPECT_EQ (succeeding.execute(), nullptr);

        StepCommand failing (std::make_unique<CountingStep> (false, runs, deletions));
        const auto result = failing.execute();
        ASSERT_NE (result, nullptr);
        EXPECT_FALSE (result->isOk());
        EXPECT_EQ (result->getCode(), 1);

        // Run again, the step runs again and fails again.
        EXPECT_EQ (failing.execute()->getCode(), 1);
        EXPECT_EQ (runs, 3);
        EXPECT_EQ (deletions, 0);
    }

    // Each command deleted its own step, once.
    EXPECT_EQ (deletions, 2);
}

TEST (StepCommand, WithoutAStepFailsAndDeletesNothing)
{
    StepCommand empty (nullptr);

    EXPECT_EQ (empty.getName(), "");
    ASSERT_NE (empty.execute(), nullptr);
    EXPECT_EQ (empty.execute()->getCode(), 1);
}

} // namespace
