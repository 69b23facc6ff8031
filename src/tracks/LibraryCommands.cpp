#include "tracks/LibraryCommands.h"

#include "core/StandInLog.h"

namespace tracks
{

ImportXmlCollectionCommand::ImportXmlCollectionCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlistsUri)
    : root (collectionRoot), playlists (playlistsUri)
{
}

std::unique_ptr<lube::CommandResult> ImportXmlCollectionCommand::execute()
{
    core::logStandInCall ("tracks::ImportXmlCollectionCommand " + root.toString() + " " + playlists.toString());
    return std::make_unique<lube::Status> (0, "OK");
}

ExportRkbXmlCommand::ExportRkbXmlCommand (const stuff::Uri& collectionRoot, const stuff::Uri& playlistsUri, const stuff::Uri& smartUri)
    : root (collectionRoot), playlists (playlistsUri), smartPlaylists (smartUri)
{
}

std::unique_ptr<lube::CommandResult> ExportRkbXmlCommand::execute()
{
    core::logStandInCall ("tracks::ExportRkbXmlCommand " + root.toString() + " " + playlists.toString() + " "
                          + smartPlaylists.toString());
    return std::make_unique<lube::Status> (0, "OK");
}

namespace
{
RkbExportTutorialWindow::Presenter& tutorialPresenter()
{
    static RkbExportTutorialWindow::Presenter presenter;
    return presenter;
}
} // namespace

void RkbExportTutorialWindow::setPresenter (Presenter presenter) { tutorialPresenter() = std::move (presenter); }

int RkbExportTutorialWindow::show (const juce::File& collectionFile)
{
    core::logStandInCall ("tracks::RkbExportTutorialWindow " + collectionFile.getFileName());
    return tutorialPresenter() ? tutorialPresenter() (collectionFile) : 0;
}

} // namespace tracks
