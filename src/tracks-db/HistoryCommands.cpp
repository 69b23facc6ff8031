#include "tracks-db/HistoryCommands.h"

#include "tracks-db/TrackListModels.h"

namespace tracks_db
{

NewHistoryCommand::NewHistoryCommand (const core::Ref<HistoryRootModel>& historyModel, bool isRecording)
    : model (historyModel), recording (isRecording)
{
}

std::unique_ptr<lube::CommandResult> NewHistoryCommand::execute()
{
    if (model != nullptr)
    {
        model->recordingSessionInput.setValue (recording);
        model->newSessionInput.trigger();
    }

    return std::make_unique<lube::Status> (0, "OK");
}

EndHistoryCommand::EndHistoryCommand (const core::Ref<HistoryRootModel>& historyModel) : model (historyModel) {}

std::unique_ptr<lube::CommandResult> EndHistoryCommand::execute()
{
    if (model != nullptr)
        model->endSessionInput.trigger();

    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace tracks_db
