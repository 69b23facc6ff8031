#pragma once

#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "stuff/RowsFilters.h"
#include "vice/LayoutManager.h"
#include "vmod/InfoSection.h"

#include <map>
#include <vector>

namespace tracks_db
{
class SelectAlbumFilter;
}

namespace vmod
{

/** A section of batch editors with "Apply Changes" (1) and "Revert Changes" (2). */
class BatchEditingInfoSection : public InfoSection
{
public:
    int performCommand (int commandNumber) override;

    /** Writes every modified field into all rows, in apply order. */
    void applyChanges();
    /** Reads the rows' values again, dropping the modifications. */
    virtual void revertChanges();

    const std::vector<BatchValuePortEditor*>& getApplyList() const noexcept { return applyList; }

protected:
    std::vector<BatchValuePortEditor*> applyList;
};

/** The summary of several collection tracks: batch viewers of the text fields, editable value
    lists of colour, sample flag and rating, value lists of the analysis marks and a batch
    artwork editor, with "Apply Changes" (1) and "Revert Changes" (2). */
class BatchSummaryInfoSection : public BatchEditingInfoSection
{
public:
    BatchSummaryInfoSection();
    ~BatchSummaryInfoSection() override;

    juce::String sectionId() const override { return "summary"; }
    juce::String sectionTitle() const override { return juce::translate ("Summary"); }
    void resized() override;

    BatchValuePortEditor& getArtworkEditor() const noexcept { return *artworkEditor; }
    InfoSectionCommandRack& getRack() const noexcept { return *rack; }

private:
    vice::VerticalLayoutManager mainLayout, secondLayout;
    std::vector<juce::Component*> insetControls;
    BatchValuePortEditor* artworkEditor = nullptr;
    InfoSectionCommandRack* rack = nullptr;
};

/** The read-only summary of several tracks of other sources. */
class BatchExtSummaryInfoSection : public InfoSection
{
public:
    BatchExtSummaryInfoSection();
    ~BatchExtSummaryInfoSection() override;

    juce::String sectionId() const override { return "summary"; }
    juce::String sectionTitle() const override { return juce::translate ("Summary"); }
    void resized() override;

private:
    vice::VerticalLayoutManager mainLayout;
    std::vector<juce::Component*> controls;
};

/** Every tag field of several tracks as a batch editor, with "Apply Changes" (1) and "Revert
    Changes" (2). */
class BatchDetailsInfoSection : public BatchEditingInfoSection
{
public:
    BatchDetailsInfoSection();
    ~BatchDetailsInfoSection() override;

    juce::String sectionId() const override { return "details"; }
    juce::String sectionTitle() const override { return juce::translate ("Details"); }
    void resized() override;

private:
    vice::VerticalLayoutManager mainLayout;
};

/** Album title and album artist of several tracks, and rating and artwork of their albums, as
    batch editors, with "Apply Changes" (1) and "Revert Changes" (2). */
class BatchAlbumInfoSection : public BatchEditingInfoSection,
                              public pipes::ComponentPortHolder
{
public:
    BatchAlbumInfoSection();
    ~BatchAlbumInfoSection() override;

    juce::String getName() const override { return "BatchAlbumInfoSection"; }
    juce::String sectionId() const override { return "album"; }
    juce::String sectionTitle() const override { return juce::translate ("Album"); }
    void resized() override;

    /** Reads the tracks' and the albums' values again. */
    void revertChanges() override;

    void rowChanged (stuff::Rows* rows, stuff::Row* row, const lube::Id& property) override;

    /** The collection's album rows; the section factory connects it. */
    pipes::Input<stuff::RowsPort> albumsInput;

    tracks_db::SelectAlbumFilter& getAlbumFilter() const noexcept { return *albumFilter; }
    pipes::Filter* getAlbumReader (lube::Id property) const;
    BatchValuePortEditor& getAlbumArtworkEditor() const noexcept { return *albumArtworkEditor; }

protected:
    void portsChanged() override;
    juce::ColourGradient getSeparatorFill (const juce::Rectangle<float>& line) const override;

private:
    void albumsChanged();

    vice::VerticalLayoutManager mainLayout;
    core::Ref<tracks_db::SelectAlbumFilter> albumFilter;
    std::map<lube::Id, core::Ref<pipes::Filter>> albumReaders;
    BatchValuePortEditor* albumArtworkEditor = nullptr;
    InfoSectionCommandRack* rack = nullptr;
    core::Ref<stuff::NodeRows> listenedAlbums;
};

/** Several tracks have no shared statistics: a message and "Reset Play Counts" (1). */
class BatchStatsInfoSection : public InfoSection
{
public:
    BatchStatsInfoSection();
    ~BatchStatsInfoSection() override;

    juce::String sectionId() const override { return "stats"; }
    juce::String sectionTitle() const override { return juce::translate ("Statistics"); }
    int performCommand (int commandNumber) override;
    void resized() override;

    juce::Label& getMessage() const noexcept { return *message; }

private:
    vice::VerticalLayoutManager mainLayout;
    juce::Label* message = nullptr;
};

} // namespace vmod
