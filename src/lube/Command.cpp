#include "lube/Command.h"

#include "vice/Step.h"

namespace lube
{

juce::String Command::getUsage() const
{
    return "usage";
}

juce::String Command::getDescription() const
{
    return "Description";
}

StepCommand::StepCommand (std::unique_ptr<vice::Step> stepToRun) : step (std::move (stepToRun))
{
}

StepCommand::~StepCommand() = default;

juce::String StepCommand::getName() const
{
    return step != nullptr ? step->getName() : juce::String();
}

std::unique_ptr<CommandResult> StepCommand::execute()
{
    if (step != nullptr && step->execute())
        return nullptr;

    return std::make_unique<CommandResult> (1);
}

} // namespace lube
