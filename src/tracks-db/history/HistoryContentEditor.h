#pragma once

#include "lube/CommandPopupMenu.h"
#include "pipes/PortHolder.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/Uri.h"
#include "stuff/Row.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/list/TracksContentEditor.h"

#include <array>
#include <memory>

namespace tracks_db
{

/** One recorded file of a recording session above the history list: its artwork and title
    (the file's name, "Unkonwn title" in italics without one) in a 60-pixel strip, dragged onto
    other views as the track's address, and shared to an online service from its "browse"
    button. Hidden without a track. Message thread only. */
class HistoryRecordHeaderComponent : public juce::Component, private juce::Button::Listener
{
public:
    /** The mask of upload kinds a recorded file is shared as. */
    static constexpr int shareKinds = 6;

    static constexpr int preferredHeight = 60;

    explicit HistoryRecordHeaderComponent (int slot);
    ~HistoryRecordHeaderComponent() override;

    int getSlot() const noexcept { return slot; }
    void setHistoryNode (stuff::Node* node) noexcept { historyNode = node; }
    /** Holds the row (or none), redraws the header's picture and shows it exactly when there is
        a row. */
    void setTrack (stuff::Row* row);
    core::Ref<stuff::Row> getTrack() const { return track; }

    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }
    int getPreferredHeight() const noexcept { return preferredHeight; }

    /** The title shown and its font. */
    const juce::String& getTitle() const noexcept { return title; }
    const juce::Font& getTitleFont() const noexcept { return titleFont; }

    /** The header's picture: the composed artwork at (4, |60 - its height| / 2) and the title
        in the box (58, 0, title width, 60). */
    const juce::Image& getImage() const noexcept { return image; }
    juce::DrawableButton& getBrowseButton() noexcept { return *browseButton; }

    /** The track's address (its rows with its id selected); empty without a track. */
    stuff::Uri getTrackUri() const;

    /** The drag's description: the pool's key of a copy of the track's address, followed by
        ";mediaType=" and the track's media type (the pool's entry renamed alike); empty
        without a track or a pool. The program's pool unless another is given. */
    juce::String makeDragDescription (stuff::DragAndDropDataPool* pool) const;
    juce::String makeDragDescription() const;

    /** One item per service the track's file can be shared on (name and icon), each running a
        share of the track with the session's tracks as its set; false when there is none. */
    bool fillShareMenu (lube::CommandPopupMenu& menu) const;

    /** The artwork on a transparent 102 x 102 square inside the look and feel's frame (its
        missing-cover picture when there is no artwork), scaled to 50 x 50 and cropped to the
        artwork's aspect ratio. */
    static juce::Image composeArtwork (const juce::Image& artwork);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    bool isDragging() const noexcept { return dragging; }

private:
    void buttonClicked (juce::Button* button) override;

    const int slot;
    bool highlighted = false;
    bool dragging = false;
    std::unique_ptr<juce::DrawableButton> browseButton;
    stuff::Node* historyNode = nullptr;
    core::Ref<stuff::Row> track;
    juce::Image image;
    juce::String title;
    juce::Font titleFont;

    JUCE_DECLARE_NON_COPYABLE (HistoryRecordHeaderComponent)
};

/** The content editor of a history session: the shared tracks editor, adopted as its child,
    under a strip of the session's recorded files when it is a recording session. A click on a
    file's header makes that file the editor's rows (what the load commands load); a table
    selection of one recorded file highlights its header. It refuses history folders and never
    deletes the shared editor. Message thread only. */
class HistoryContentEditor : public tracks::FilteredTracksEditor,
                             public pipes::PortHolder,
                             public HistoryModelListener
{
public:
    explicit HistoryContentEditor (tracks::TracksContentEditor& shared);
    ~HistoryContentEditor() override;

    juce::String getName() const override { return "HistoryContentEditor"; }

    bool canEdit (stuff::Node* node) override;
    void detach() override;
    tracks::TracksFilterPipeline& getFilterPipeline() override { return inner->getFilterPipeline(); }
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    void recInputTrackChanged (HistoryModel* model, int input) override;

    HistoryRecordHeaderComponent& getRecordHeader (int slot) { return *headers[(size_t) slot]; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::Component& getStrip() noexcept { return strip; }
    bool isRecordingSession() const noexcept { return recordingSession; }

    void handleAsyncUpdate() override { pipes::PortHolder::handleAsyncUpdate(); }

protected:
    void portsChanged() override;

private:
    void updateHeader (int slot);
    void setModel (HistoryModel* newModel);

    bool recordingSession = false;
    core::Ref<HistoryModel> model;
    tracks::TracksContentEditor* inner;
    juce::Viewport viewport;
    juce::Component strip;
    std::array<std::unique_ptr<HistoryRecordHeaderComponent>, HistoryModel::recInputCount> headers;
    stuff::Node* shownNode = nullptr;

    JUCE_DECLARE_NON_COPYABLE (HistoryContentEditor)
};

} // namespace tracks_db
