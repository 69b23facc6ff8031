#pragma once

#include "core/Ref.h"
#include "lube/Command.h"

namespace tracks_db
{

class HistoryRootModel;

/** "new-history-session": sets the history's recording-session input to the flag (its
    listeners hear it), then fires the new-session input. Answers "OK". */
class NewHistoryCommand : public lube::Command
{
public:
    NewHistoryCommand (const core::Ref<HistoryRootModel>& model, bool recording);

    juce::String getName() const override { return "new-history-session"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    core::Ref<HistoryRootModel> model;
    bool recording;
};

/** "end-history-session": fires the history's end-session input. Answers "OK". */
class EndHistoryCommand : public lube::Command
{
public:
    explicit EndHistoryCommand (const core::Ref<HistoryRootModel>& model);

    juce::String getName() const override { return "end-history-session"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    core::Ref<HistoryRootModel> model;
};

} // namespace tracks_db
