#pragma once

#include "pipes/Input.h"
#include "stuff/RowsFilters.h"
#include "vice/LayoutManager.h"
#include "vmod/InfoSection.h"

#include <memory>
#include <vector>

namespace tracks_db
{
class SelectAlbumFilter;
}

namespace vmod
{

/** Title, artist, album, genre, tempo, key and year of a collection track on the left; its
    sample flag, rating, analysis marks and colour at the bottom right under its artwork. */
class SummaryInfoSection : public InfoSection
{
public:
    SummaryInfoSection();
    ~SummaryInfoSection() override;

    juce::String sectionId() const override { return "summary"; }
    juce::String sectionTitle() const override { return juce::translate ("Summary"); }
    void rowsChanged (const core::Ref<stuff::Rows>& rows) override;
    void resized() override;

    ValueEditor& getArtworkEditor() const noexcept { return *artworkEditor; }

private:
    vice::VerticalLayoutManager mainLayout, secondLayout;
    std::vector<juce::Component*> insetControls;
    ValueEditor* artworkEditor = nullptr;
};

/** The same summary, read-only, for tracks of other sources (iTunes, files, remote tracks). */
class ExtSummaryInfoSection : public InfoSection
{
public:
    ExtSummaryInfoSection();
    ~ExtSummaryInfoSection() override;

    juce::String sectionId() const override { return "summary"; }
    juce::String sectionTitle() const override { return juce::translate ("Summary"); }
    void rowsChanged (const core::Ref<stuff::Rows>& rows) override;
    void resized() override;

private:
    vice::VerticalLayoutManager mainLayout, secondLayout;
    std::vector<juce::Component*> insetControls;
};

/** Every tag field as an editor, with "Read All Tags" (1) and "Write All Tags" (2). */
class DetailsInfoSection : public InfoSection
{
public:
    DetailsInfoSection();
    ~DetailsInfoSection() override;

    juce::String sectionId() const override { return "details"; }
    juce::String sectionTitle() const override { return juce::translate ("Details"); }
    int performCommand (int commandNumber) override;
    void rowsChanged (const core::Ref<stuff::Rows>& rows) override;
    void resized() override;

    InfoSectionCommandRack& getRack() const noexcept { return *rack; }

private:
    vice::VerticalLayoutManager mainLayout;
    InfoSectionCommandRack* rack = nullptr;
};

/** The track's album title and album artist, and the rating and artwork of the collection's
    album record that matches them (through an album filter over the collection's album rows). */
class AlbumInfoSection : public InfoSection
{
public:
    AlbumInfoSection();
    ~AlbumInfoSection() override;

    juce::String sectionId() const override { return "album"; }
    juce::String sectionTitle() const override { return juce::translate ("Album"); }
    void resized() override;

    /** The collection's album rows; the section factory connects it. */
    pipes::Input<stuff::RowsPort> albumsInput;

    tracks_db::SelectAlbumFilter& getAlbumFilter() const noexcept { return *albumFilter; }
    pipes::Filter* getAlbumReader (lube::Id property) const;
    ValueEditor& getAlbumArtworkEditor() const noexcept { return *albumArtworkEditor; }

protected:
    /** An editor whose reader and writer work on the matching album rows. */
    ValueEditor* addAlbumEditor (lube::Id property);

private:
    vice::VerticalLayoutManager mainLayout;
    core::Ref<tracks_db::SelectAlbumFilter> albumFilter;
    std::map<lube::Id, core::Ref<pipes::Filter>> albumReaders;
    ValueEditor* albumArtworkEditor = nullptr;
};

/** Dates added and last played, the play count and "Reset Play Count" (1). */
class StatsInfoSection : public InfoSection
{
public:
    StatsInfoSection();
    ~StatsInfoSection() override;

    juce::String sectionId() const override { return "stats"; }
    juce::String sectionTitle() const override { return juce::translate ("Statistics"); }
    int performCommand (int commandNumber) override;
    void resized() override;

private:
    vice::VerticalLayoutManager mainLayout;
};

/** Duration, sample rate, bit depth, bitrate and the editable gain. */
class AudioInfoSection : public InfoSection
{
public:
    AudioInfoSection();
    ~AudioInfoSection() override;

    juce::String sectionId() const override { return "audio"; }
    juce::String sectionTitle() const override { return juce::translate ("Audio"); }
    void resized() override;

private:
    vice::VerticalLayoutManager mainLayout;
};

/** The video stream's resolution, bitrate, codec, aspect ratio, colour depth, frame rate and
    the editable keyer. */
class VideoInfoSection : public InfoSection
{
public:
    VideoInfoSection();
    ~VideoInfoSection() override;

    juce::String sectionId() const override { return "video"; }
    juce::String sectionTitle() const override { return juce::translate ("Video"); }
    void resized() override;

private:
    vice::VerticalLayoutManager mainLayout;
};

/** Location, file name, type, size and dates, with "Open in browser" (3) for remote tracks,
    "Show in Explorer" (1) for files at hand and "Relocate" (2) for missing ones. The location
    row grows with the lines the path needs; a missing track's status mark precedes the path. */
class FileInfoSection : public InfoSection
{
public:
    FileInfoSection();
    ~FileInfoSection() override;

    juce::String sectionId() const override { return "file"; }
    juce::String sectionTitle() const override { return juce::translate ("File"); }
    int performCommand (int commandNumber) override;
    void rowsChanged (const core::Ref<stuff::Rows>& rows) override;
    void resized() override;

    /** The width the location text needs in the path viewer. */
    int measureLocation (const juce::String& location) const;

    InfoSectionCommandRack& getRack() const noexcept { return *rack; }
    ValueViewer& getStatusViewer() const noexcept { return *statusViewer; }
    ValueViewer& getPathViewer() const noexcept { return *pathViewer; }
    const vice::HorizontalLayoutManager& getLocationLayout() const noexcept { return *locationLayout; }
    /** The height the main layout gives the location row. */
    int getLocationHeight() const;

private:
    vice::VerticalLayoutManager mainLayout;
    InfoSectionCommandRack* rack = nullptr;
    vice::HorizontalLayoutManager* locationLayout = nullptr;
    ValueViewer* statusViewer = nullptr;
    ValueViewer* pathViewer = nullptr;
};

/** The editable related video track. */
class RelatedVideoInfoSection : public InfoSection
{
public:
    RelatedVideoInfoSection();
    ~RelatedVideoInfoSection() override;

    juce::String sectionId() const override { return "relatedVideo"; }
    juce::String sectionTitle() const override { return juce::translate ("Related Video"); }
    void resized() override;

private:
    vice::VerticalLayoutManager mainLayout;
};

} // namespace vmod
