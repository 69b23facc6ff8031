#pragma once

#include "lube/Values.h"
#include "tracks-db/UploadList.h"
#include "tracks/list/TracksContentEditor.h"

#include <optional>

namespace tracks_db
{

/** The kind of a typed list: the values its three property filters keep. False for a node of
    no typed kind. */
bool getKindValues (const stuff::Node* node, lube::Values& isSample, lube::Values& mediaType, lube::Values& isRecording);

/** The content editor of the four typed lists (all music, samples, videos, recordings): the
    shared tracks content editor, adopted as its child while a typed node shows, with the
    pipeline's property filters set to the node's kind. It never deletes the shared editor.
    Message thread only. */
class TypedTracksContentEditor : public tracks::FilteredTracksEditor
{
public:
    explicit TypedTracksContentEditor (tracks::TracksContentEditor& shared);
    ~TypedTracksContentEditor() override;

    bool canEdit (stuff::Node* node) override;
    void detach() override;
    tracks::TracksFilterPipeline& getFilterPipeline() override { return inner->getFilterPipeline(); }
    void resized() override;

private:
    tracks::TracksContentEditor* inner;

    JUCE_DECLARE_NON_COPYABLE (TypedTracksContentEditor)
};

/** The header above the typed lists: the count of the tracks of the kind in its own words
    ("%q samples", "one recording"), the shown ones when they differ, and the kind's duration. */
class SpecificTracksHeaderComponent : public tracks::TracksHeaderComponent, public ButtonProvider
{
public:
    using tracks::TracksHeaderComponent::TracksHeaderComponent;

    bool canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node) override;
    void updateText() override;

    void showUploadsPopup (bool show) override { ButtonProvider::showUploadsPopup (show); }
    std::unique_ptr<juce::Button> createUploadsButton() override { return ButtonProvider::createUploadsButton (*this); }

    enum class Kind
    {
        tracks,
        samples,
        recordings
    };

    /** The header's text from its parts: total counts the tracks of the kind, displayed those
        shown; duration in seconds (of the whole kind), left out while it is not known. */
    static juce::String makeText (const juce::String& displayName, Kind kind, int total, int displayed,
                                  std::optional<double> duration);
};

/** The header of the collection's other track lists: the tracks header's own text. */
class GeneralTracksHeaderComponent : public tracks::TracksHeaderComponent, public ButtonProvider
{
public:
    using tracks::TracksHeaderComponent::TracksHeaderComponent;

    void showUploadsPopup (bool show) override { ButtonProvider::showUploadsPopup (show); }
    std::unique_ptr<juce::Button> createUploadsButton() override { return ButtonProvider::createUploadsButton (*this); }
};

} // namespace tracks_db
