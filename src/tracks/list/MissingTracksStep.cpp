#include "tracks/list/MissingTracksStep.h"

#include "core/StandInLog.h"

namespace tracks
{

MissingTracksStep::MissingTracksStep (const stuff::Uri& rootUri, std::unique_ptr<Handler> stepHandler)
    : vice::Step ("Find missing tracks", false), root (rootUri), handler (std::move (stepHandler))
{
}

MissingTracksStep::~MissingTracksStep() = default;

bool MissingTracksStep::perform (vice::ProgressReporter&)
{
    core::logStandInCall ("tracks::MissingTracksStep::run " + root.toString());
    return true;
}

} // namespace tracks
