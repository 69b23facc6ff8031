#include "tracks/list/smart/SmartPlaylistContentEditor.h"

#include "tracks/list/TrackListNode.h"
#include "tracks/list/TrackListTracks.h"

namespace tracks
{

SmartPlaylistContentEditor::SmartPlaylistContentEditor (TracksContentEditor& shared) : inner (&shared)
{
    rowsPort.connectTo (inner->rowsPort, true);
    uriPort.connectTo (inner->uriPort, true);

    layout.setItemLayout (0, -0.4, -0.8, -0.6);
    layout.setItemLayout (1, 1, 1, 1);
    layout.setItemLayout (2, -0.2, -0.6, -0.4);

    addAndMakeVisible (rulesEditor);
    addAndMakeVisible (bar);
    addChildComponent (updatingNote);
    updatingNote.setJustificationType (juce::Justification::centredRight);
    updatingNote.setInterceptsMouseClicks (false, false);
}

SmartPlaylistContentEditor::~SmartPlaylistContentEditor()
{
    wait.stop();
    rowsPort.disconnect();
    uriPort.disconnect();

    if (sourceRows != nullptr)
        if (auto* root = sourceRows->getRootRows())
            root->removeListener (this);

    rulesEditor.setModel (nullptr);
    setModel (nullptr);

    if (inner->getParentComponent() == this)
        removeChildComponent (inner);
}

void SmartPlaylistContentEditor::setModel (SmartPlaylistModel* newModel)
{
    if (model != nullptr)
        model->removeListener (this);

    model = newModel;

    if (model != nullptr)
        model->addListener (this);
}

bool SmartPlaylistContentEditor::canEdit (stuff::Node* node)
{
    auto* listNode = dynamic_cast<TrackListNode*> (node);

    if (listNode == nullptr)
        return false;

    auto* smart = dynamic_cast<SmartPlaylistModel*> (listNode->getModel().get());

    if (smart == nullptr || smart->isFolder())
        return false;

    setModel (smart);
    model->rebuildView();

    addAndMakeVisible (inner);
    inner->canEdit (node);
    rulesEditor.setModel (model.get());
    showEditing();
    showUpdating();

    if (sourceRows != nullptr)
        if (auto* root = sourceRows->getRootRows())
            root->removeListener (this);

    sourceRows = nullptr;

    if (auto* tracks = dynamic_cast<TrackListTracks*> (node->getRows().get()))
        sourceRows = tracks->getSourceRows();

    if (sourceRows != nullptr)
        if (auto* root = sourceRows->getRootRows())
            root->addListener (this);

    return true;
}

void SmartPlaylistContentEditor::detach()
{
    wait.stop();

    if (sourceRows != nullptr)
        if (auto* root = sourceRows->getRootRows())
            root->removeListener (this);

    rulesEditor.setModel (nullptr);
    inner->detach();

    if (inner->getParentComponent() == this)
        removeChildComponent (inner);

    setModel (nullptr);
    showUpdating();
}

void SmartPlaylistContentEditor::showUpdating()
{
    updatingNote.setVisible (model != nullptr && model->isUpdating());
    if (updatingNote.isVisible())
        updatingNote.toFront (false);
}

void SmartPlaylistContentEditor::smartPlaylistUpdatingChanged (SmartPlaylistModel&)
{
    showUpdating();
}

void SmartPlaylistContentEditor::showEditing()
{
    const bool editing = model != nullptr && model->isEditing();
    rulesEditor.setVisible (editing);
    bar.setVisible (editing);
    resized();
}

void SmartPlaylistContentEditor::resized()
{
    updatingNote.setBounds (getWidth() - 120, 0, 110, 22);
    if (inner->getParentComponent() != this)
        return;

    if (model != nullptr && model->isEditing())
    {
        juce::Component* items[] = { inner, &bar, &rulesEditor };
        layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), true, true);
    }
    else
    {
        inner->setBounds (0, 0, getWidth(), getHeight());
    }
}

void SmartPlaylistContentEditor::smartPlaylistRulesChanged (SmartPlaylistModel&)
{
    restartWait();
}

void SmartPlaylistContentEditor::smartPlaylistEditingChanged (SmartPlaylistModel&)
{
    showEditing();
}

void SmartPlaylistContentEditor::rowsChanged (stuff::Rows*)
{
    if (model != nullptr)
        restartWait();
}

void SmartPlaylistContentEditor::rowsRemoved (stuff::Rows*, const lube::IdSelection&)
{
    if (model != nullptr)
        restartWait();
}

void SmartPlaylistContentEditor::rowsAdded (stuff::Rows*, const lube::IdSelection&)
{
    if (model != nullptr)
        restartWait();
}

void SmartPlaylistContentEditor::rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property)
{
    if (model != nullptr && model->usesProperty (property))
        restartWait();
}

void SmartPlaylistContentEditor::rebuild()
{
    if (model != nullptr && model->autoRefresh)
        model->rebuildView();
}

} // namespace tracks
