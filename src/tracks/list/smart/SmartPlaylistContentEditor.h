#pragma once

#include "tracks/list/SmartPlaylistModel.h"
#include "tracks/list/TracksContentEditor.h"
#include "tracks/list/smart/SmartPlaylistComponent.h"

#include "stuff/RepositoryLookAndFeel.h"
#include "stuff/RowsListener.h"

namespace tracks
{

/** The pane of a smart list: the shared track pane, adopted while a smart list shows, and the
    rules editor under it while the list is being edited (40 % of the height, 20 % to 60 % when
    the bar is dragged). It keeps the list current: a change of the rules, tracks added to or
    removed from the collection, or a change of a track property the rules read restarts a
    one-second timer, and the list is rebuilt when it runs out, if the list refreshes itself.
    It never deletes the shared pane. Message thread only. */
class SmartPlaylistContentEditor : public FilteredTracksEditor,
                                   private SmartPlaylistModelListener,
                                   private stuff::RowsListener,
                                   private juce::Timer
{
public:
    explicit SmartPlaylistContentEditor (TracksContentEditor& shared);
    ~SmartPlaylistContentEditor() override;

    bool canEdit (stuff::Node* node) override;
    void detach() override;
    TracksFilterPipeline& getFilterPipeline() override { return inner->getFilterPipeline(); }
    void resized() override;

    SmartPlaylistComponent& getRulesEditor() noexcept { return rulesEditor; }
    SmartPlaylistModel* getModel() const noexcept { return model.get(); }
    bool isRebuildPending() const { return isTimerRunning(); }

    /** How long the pane waits after the last change before it rebuilds the list. */
    static constexpr int rebuildDelayMs = 1000;

    // The changes the pane follows (also what its tests drive).
    void smartPlaylistRulesChanged (SmartPlaylistModel&) override;
    void smartPlaylistEditingChanged (SmartPlaylistModel&) override;
    void rowsChanged (stuff::Rows*) override;
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override;
    void rowsAdded (stuff::Rows*, const lube::IdSelection&) override;
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property) override;
    void timerCallback() override;

private:
    void setModel (SmartPlaylistModel* newModel);
    void showEditing();

    TracksContentEditor* inner;
    juce::StretchableLayoutManager layout;
    stuff::SubtleResizerBar bar { &layout, 1, false };
    SmartPlaylistComponent rulesEditor;
    core::Ref<SmartPlaylistModel> model;
    core::Ref<stuff::Rows> sourceRows;

    JUCE_DECLARE_NON_COPYABLE (SmartPlaylistContentEditor)
};

} // namespace tracks
