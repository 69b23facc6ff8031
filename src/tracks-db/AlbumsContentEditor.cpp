#include "tracks-db/AlbumsContentEditor.h"

#include "tracks-db/Albums.h"
#include "tracks/TrackPropertyIds.h"

namespace tracks_db
{

AlbumsContentEditor::AlbumsContentEditor (settings::SettingsManager& manager)
    : columnSettings (table, columnsView, nullptr, manager)
{
    table.setBrowseColumn (tracks::TrackPropertyIds::album);
    rowsTable->rowsInput.connectTo (nodeRows->rowsOutput, true);
    addAndMakeVisible (table);
    table.setTable (rowsTable.get());
    columnsView.columnsInput.connectTo (columnSettings.headerColumnsPort, true);
    columnSettings.profilePort.connectTo (profile->profileOutput, true);
}

AlbumsContentEditor::~AlbumsContentEditor()
{
    table.setTable (nullptr);
}

bool AlbumsContentEditor::canEdit (stuff::Node* node)
{
    if (dynamic_cast<AlbumsNode*> (node) == nullptr)
        return false;

    nodeRows->nodeInput.setValue (core::Ref<stuff::Node> (node));
    profile->nodeInput.setValue (core::Ref<stuff::Node> (node));
    return true;
}

void AlbumsContentEditor::detach()
{
    table.clearSelection();
    table.getHeader().removeAllColumns();
    nodeRows->nodeInput.setValue (nullptr);
    profile->nodeInput.setValue (nullptr);
}

void AlbumsContentEditor::resized()
{
    table.setBounds (getLocalBounds());
}

} // namespace tracks_db
