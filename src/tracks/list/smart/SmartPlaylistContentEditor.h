#pragma once

#include "tracks/list/SmartPlaylistModel.h"
#include "tracks/list/TracksContentEditor.h"
#include "tracks/list/smart/SmartPlaylistComponent.h"

#include "stuff/RepositoryLookAndFeel.h"
#include "stuff/RowsListener.h"

#include "pipes/RestartableWait.h"

namespace tracks
{

/** The pane of a smart list: the shared track pane, adopted while a smart list shows, and the
    rules editor under it while the list is being edited (40 % of the height, 20 % to 60 % when
    the bar is dragged). It keeps the list current: a change of the rules, tracks added to or
    removed from the collection, or a change of a track property the rules read restarts a
    one-second wait, and the list is rebuilt when it is over, if the list refreshes itself. The
    clock may be replaced (tests give a manual one; pollRebuild then checks it). It never
    deletes the shared pane. Message thread only. */
class SmartPlaylistContentEditor : public FilteredTracksEditor,
                                   private SmartPlaylistModelListener,
                                   private stuff::RowsListener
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
    bool isRebuildPending() const noexcept { return wait.isWaiting(); }
    /** "updating", over the list's top right corner while the list is made again. */
    const juce::Label& getUpdatingNote() const noexcept { return updatingNote; }

    /** How long the pane waits after the last change before it rebuilds the list. */
    static constexpr int rebuildDelayMs = 1000;

    using Clock = pipes::RestartableWait::Clock;
    /** Milliseconds of a clock; the system's high-resolution counter by default. */
    void setClock (Clock newClock) { wait.setClock (std::move (newClock)); }
    /** Rebuilds the list when the wait after the last change is over; answers whether the wait
        ended (a list that does not refresh itself is then left as it is). */
    bool pollRebuild() { return wait.poll(); }

    // The changes the pane follows (also what its tests drive).
    void smartPlaylistRulesChanged (SmartPlaylistModel&) override;
    void smartPlaylistEditingChanged (SmartPlaylistModel&) override;
    void smartPlaylistUpdatingChanged (SmartPlaylistModel&) override;
    void rowsChanged (stuff::Rows*) override;
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override;
    void rowsAdded (stuff::Rows*, const lube::IdSelection&) override;
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property) override;

private:
    void setModel (SmartPlaylistModel* newModel);
    void showEditing();
    void showUpdating();
    void restartWait() { wait.restart (rebuildDelayMs); }
    void rebuild();

    TracksContentEditor* inner;
    juce::StretchableLayoutManager layout;
    stuff::SubtleResizerBar bar { &layout, 1, false };
    SmartPlaylistComponent rulesEditor;
    juce::Label updatingNote { "updating", juce::translate ("updating") };
    core::Ref<SmartPlaylistModel> model;
    core::Ref<stuff::Rows> sourceRows;
    pipes::RestartableWait wait { [this] { rebuild(); } };

    JUCE_DECLARE_NON_COPYABLE (SmartPlaylistContentEditor)
};

} // namespace tracks
