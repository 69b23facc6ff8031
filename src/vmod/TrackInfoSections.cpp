#include "vmod/TrackInfoSections.h"

#include "files/ShowInExplorerCommand.h"
#include "lube/LubeLookAndFeel.h"
#include "stuff/Row.h"
#include "stuff/RowsCommands.h"
#include "tracks-db/Albums.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "tracks/remote/CloudProperties.h"
#include "vmod/TrackMaintenanceCommands.h"
#include "vmod/InfoSectionCommandRack.h"

#include <cmath>

namespace vmod
{

namespace ids = tracks::TrackPropertyIds;

namespace
{
constexpr lube::Id lastPlayedDate { 52 }, quality { 53 }, analysisStatus { 54 }, color { 55 }, dateAdded { 57 }, keyer { 58 };

tracks::Track* firstTrackOf (const core::Ref<stuff::Rows>& rows)
{
    return rows != nullptr ? dynamic_cast<tracks::Track*> (rows->getRow (0)) : nullptr;
}

/** Section rows of a title and one control. */
struct TitledRow
{
    const char* title;
    int spacerId;
    lube::Id property;
    bool editable;
};

void moveInsetControls (const std::vector<juce::Component*>& controls)
{
    for (auto* control : controls)
        control->setBounds (control->getX() + 5, control->getY(), control->getWidth() - 5, control->getHeight());
}

int leftColumnWidth (int width)
{
    return (int) std::floor ((float) width * 0.65f);
}
} // namespace

//==============================================================================
SummaryInfoSection::SummaryInfoSection()
{
    mainLayout.setMargins (10, 10);
    secondLayout.setMargins (10, 10);

    const auto viewerRow = [this] (const char* title, int spacerId, lube::Id property)
    {
        addTitleRow (mainLayout, title, spacerId);
        auto* viewer = addViewer (property);
        mainLayout.addItem (viewer, rowHeight);
        return viewer;
    };

    auto* name = viewerRow ("Title", 1, ids::name);
    auto* artist = viewerRow ("Artist", 2, ids::artist);
    auto* album = viewerRow ("Album", 3, ids::album);
    auto* genre = viewerRow ("Genre", 4, ids::genre);
    auto* bpm = addViewer (ids::bpm);
    auto* key = addViewer (ids::key);
    addCombinedRow (mainLayout, { "BPM", "Key" }, 5, { bpm, key }, { -1, -1 }, false);
    auto* year = viewerRow ("Year", 6, ids::year);

    secondLayout.addFlexibleSpacer (57);
    addTitleRow (secondLayout, "Sample", 1);
    auto* sampleBox = new vice::VerticalLayoutManager();
    sampleBox->setMargins (0, 2);
    auto* sample = addEditor (ids::isSample);
    sampleBox->addItem (sample, rowHeight);
    secondLayout.addLayout (sampleBox, 20);
    addTitleRow (secondLayout, "Rating", 3);
    auto* rating = addEditor (ids::rating);
    secondLayout.addItem (rating, rowHeight);
    auto* analysis = addViewer (analysisStatus);
    auto* qualityViewer = addViewer (quality);
    auto* colour = addEditor (color);
    addCombinedRow (secondLayout, { "Labels", "", "" }, 2, { analysis, qualityViewer, colour }, { -1, -1, -1 }, false);

    artworkEditor = addEditor (ids::artwork);
    insetControls = { name, artist, album, genre, bpm, key, year, sample, rating };

    addSeparators (mainLayout, { 2, 3, 4, 5, 6 }, false);
    addSeparators (secondLayout, { 1, 2, 3 }, false);
    sizeToLayout (mainLayout);
}

SummaryInfoSection::~SummaryInfoSection()
{
    mainLayout.clear();
    secondLayout.clear();
}

void SummaryInfoSection::rowsChanged (const core::Ref<stuff::Rows>& rows)
{
    // Asking for the artwork has the track fetch it (and its status) ahead of the editor.
    if (auto* track = firstTrackOf (rows))
    {
        lube::Value scratch;
        track->getSourceTrack()->getArtwork (scratch);
    }
}

void SummaryInfoSection::resized()
{
    const auto left = leftColumnWidth (getWidth());
    mainLayout.layout ({ 0, 0, left, getHeight() });
    secondLayout.layout ({ left, 0, getWidth() - left, getHeight() });
    artworkEditor->setBounds (getWidth() - 122, 0, 102, 120);
    moveInsetControls (insetControls);
}

//==============================================================================
ExtSummaryInfoSection::ExtSummaryInfoSection()
{
    mainLayout.setMargins (10, 10);
    secondLayout.setMargins (10, 10);

    for (const auto& row : { TitledRow { "Title", 1, ids::name, false }, TitledRow { "Artist", 2, ids::artist, false },
                             TitledRow { "Album", 3, ids::album, false }, TitledRow { "Genre", 4, ids::genre, false },
                             TitledRow { "BPM", 5, ids::bpm, false }, TitledRow { "Year", 6, ids::year, false } })
    {
        addTitleRow (mainLayout, row.title, row.spacerId);
        auto* viewer = addViewer (row.property);
        mainLayout.addItem (viewer, rowHeight);
        insetControls.push_back (viewer);
    }

    secondLayout.addItem (addViewer (ids::artwork), (rowHeight + titleHeight) * 4 - 6);
    secondLayout.addFlexibleSpacer (57);
    addTitleRow (secondLayout, "Rating", 1);
    auto* rating = addViewer (ids::rating);
    secondLayout.addItem (rating, rowHeight);
    secondLayout.addSpacer (58, rowHeight + titleHeight + 1);
    insetControls.push_back (rating);

    addSeparators (mainLayout, { 1, 2, 3, 4, 5, 6 }, false);
    addSeparators (secondLayout, { 1 }, false);
    sizeToLayout (mainLayout);
}

ExtSummaryInfoSection::~ExtSummaryInfoSection()
{
    mainLayout.clear();
    secondLayout.clear();
}

void ExtSummaryInfoSection::rowsChanged (const core::Ref<stuff::Rows>& rows)
{
    if (auto* track = firstTrackOf (rows))
    {
        lube::Value scratch;
        track->getArtwork (scratch);
    }
}

void ExtSummaryInfoSection::resized()
{
    const auto left = leftColumnWidth (getWidth());
    mainLayout.layout ({ 0, 0, left, getHeight() });
    secondLayout.layout ({ left, 0, getWidth() - left, getHeight() });
    moveInsetControls (insetControls);
}

//==============================================================================
DetailsInfoSection::DetailsInfoSection()
{
    mainLayout.setMargins (10, 10);
    rack = addCommandRack();
    rack->addCommand ("Read All Tags", 1);
    rack->addCommand ("Write All Tags", 2);

    const auto editorRow = [this] (const char* title, int spacerId, lube::Id property, int height = rowHeight)
    {
        addTitleRow (mainLayout, title, spacerId);
        mainLayout.addItem (addEditor (property), height);
    };

    editorRow ("Title", 1, ids::name);
    editorRow ("Artist", 2, ids::artist);
    editorRow ("Album", 3, ids::album);
    addCombinedRow (mainLayout, { "Genre", "Year" }, 4, { addEditor (ids::genre), addEditor (ids::year) }, { -1, 80 }, true);
    addCombinedRow (mainLayout, { "BPM", "Key", "Gain" }, 5, { addEditor (ids::bpm), addEditor (ids::key), addEditor (ids::gainDb) },
                    { -1, -1, -1 }, true);
    addCombinedRow (mainLayout, { "Track Number", "Disc Number" }, 6, { addEditor (ids::track), addEditor (ids::disc) }, { -1, -1 }, true);
    editorRow ("Mix Name", 10, ids::mixName);
    editorRow ("Remixer", 8, ids::remixedBy);
    editorRow ("Original Artist", 9, ids::originalArtist);
    addCombinedRow (mainLayout, { "Producer", "Released" }, 7, { addEditor (ids::producer), addEditor (ids::dateReleased) }, { -1, 100 }, true);
    editorRow ("Label", 11, ids::label);
    editorRow ("Grouping", 12, ids::grouping);
    editorRow ("Comments", 13, ids::comments, rowHeight * 3);
    addRackRow (mainLayout, rack);

    addSeparators (mainLayout, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }, true);
    sizeToLayout (mainLayout);
}

DetailsInfoSection::~DetailsInfoSection()
{
    mainLayout.clear();
}

int DetailsInfoSection::performCommand (int commandNumber)
{
    auto rows = getRows();

    if (rows == nullptr)
        return 0;

    if (commandNumber == 1)
        ReloadTracksTagCommand (rows).execute();
    else if (commandNumber == 2)
        UpdateTracksTagCommand (rows).execute();

    return 0;
}

void DetailsInfoSection::rowsChanged (const core::Ref<stuff::Rows>& rows)
{
    bool missing = false;

    if (auto* track = firstTrackOf (rows))
    {
        tracks_db::checkTrackAvailability (*track);
        missing = tracks_db::isTrackMissing (track);
    }

    rack->setCommandEnabled (1, ! missing);
    rack->setCommandEnabled (2, ! missing);
}

void DetailsInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

//==============================================================================
AlbumInfoSection::AlbumInfoSection() : albumFilter (new tracks_db::SelectAlbumFilter())
{
    albumFilter->tracksInput.connectTo (rowsPort, true);
    albumFilter->albumsInput.connectTo (albumsInput, true);
    albumFilter->enabledInput.setValue (true);

    mainLayout.setMargins (10, 10);
    addTitleRow (mainLayout, "Album Title", 1);
    mainLayout.addItem (addEditor (ids::album), rowHeight);
    addTitleRow (mainLayout, "Album Artist", 2);
    mainLayout.addItem (addEditor (ids::albumArtist), rowHeight);
    addTitleRow (mainLayout, "Album Rating", 3);
    mainLayout.addItem (addAlbumEditor (ids::rating), rowHeight);
    albumArtworkEditor = addAlbumEditor (ids::artwork);

    addSeparators (mainLayout, { 1, 2, 3 }, true);
    sizeToLayout (mainLayout);
    setSize (getWidth(), 150);
}

AlbumInfoSection::~AlbumInfoSection()
{
    mainLayout.clear();
    removeAllChildren();
}

InfoSection::ValueEditor* AlbumInfoSection::addAlbumEditor (lube::Id property)
{
    auto* editor = own (makeEditor (albumFilter->rowsOutput, property, albumReaders));

    auto writer = makeWriter (albumFilter->rowsOutput, property);
    writer->valueInput.connectTo (editor->editedValuePort, true);
    writer->enabledInput.setValue (true);
    writers[property] = writer;
    directEditors.push_back (editor);
    return editor;
}

pipes::Filter* AlbumInfoSection::getAlbumReader (lube::Id property) const
{
    const auto found = albumReaders.find (property);
    return found != albumReaders.end() ? found->second.get() : nullptr;
}

void AlbumInfoSection::resized()
{
    mainLayout.layout ({ 0, 0, getWidth() - 122, getHeight() });
    albumArtworkEditor->setBounds (getWidth() - 122, 15, 102, 120);
}

//==============================================================================
StatsInfoSection::StatsInfoSection()
{
    mainLayout.setMargins (10, 10);
    auto* rack = addCommandRack();
    rack->addCommand ("Reset Play Count", 1);

    for (const auto& row : { TitledRow { "Added On", 2, dateAdded, false }, TitledRow { "Last Played On", 3, lastPlayedDate, false },
                             TitledRow { "Play Count", 1, ids::counter, false } })
    {
        addTitleRow (mainLayout, row.title, row.spacerId);
        mainLayout.addItem (addViewer (row.property), rowHeight);
    }

    addRackRow (mainLayout, rack);
    addSeparators (mainLayout, { 1, 2, 3 }, false);
    sizeToLayout (mainLayout);
}

StatsInfoSection::~StatsInfoSection()
{
    mainLayout.clear();
}

int StatsInfoSection::performCommand (int commandNumber)
{
    if (commandNumber == 1)
        if (auto rows = getRows(); rows != nullptr)
            stuff::RowsResetPropertyCommand (rows, ids::counter).execute();

    return 0;
}

void StatsInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

//==============================================================================
namespace
{
void buildTitledRows (InfoSection& section, vice::VerticalLayoutManager& layout, std::initializer_list<TitledRow> rows,
                      const std::function<juce::Component* (const TitledRow&)>& makeControl,
                      const std::function<void (vice::LayoutManager&, const char*, int)>& addTitle)
{
    juce::ignoreUnused (section);

    for (const auto& row : rows)
    {
        addTitle (layout, row.title, row.spacerId);
        layout.addItem (makeControl (row), InfoSection::rowHeight);
    }
}
} // namespace

AudioInfoSection::AudioInfoSection()
{
    mainLayout.setMargins (10, 10);
    buildTitledRows (*this, mainLayout,
                     { { "Duration", 1, ids::duration, false }, { "Sample Rate", 2, ids::sampleRate, false },
                       { "Bit Depth", 3, ids::bitdepth, false }, { "Bitrate", 4, ids::bitrate, false }, { "Gain", 5, ids::gainDb, true } },
                     [this] (const TitledRow& row) -> juce::Component*
                     { return row.editable ? static_cast<juce::Component*> (addEditor (row.property)) : addViewer (row.property); },
                     [this] (vice::LayoutManager& layout, const char* title, int id) { addTitleRow (layout, title, id); });
    addSeparators (mainLayout, { 1, 2, 3, 4, 5 }, false);
    sizeToLayout (mainLayout);
}

AudioInfoSection::~AudioInfoSection()
{
    mainLayout.clear();
}

void AudioInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

VideoInfoSection::VideoInfoSection()
{
    mainLayout.setMargins (10, 10);
    buildTitledRows (*this, mainLayout,
                     { { "Resolution", 1, ids::videoResolution, false }, { "Bitrate", 2, ids::videoBitrate, false },
                       { "Codec", 3, ids::videoCodec, false }, { "Aspect Ratio", 4, ids::aspectRatio, false },
                       { "Color Bit Depth", 5, ids::colorBitDepth, false }, { "Frame Rate", 6, ids::frameRate, false },
                       { "Keyer", 7, keyer, true } },
                     [this] (const TitledRow& row) -> juce::Component*
                     { return row.editable ? static_cast<juce::Component*> (addEditor (row.property)) : addViewer (row.property); },
                     [this] (vice::LayoutManager& layout, const char* title, int id) { addTitleRow (layout, title, id); });
    addSeparators (mainLayout, { 1, 2, 3, 4, 5, 6, 7 }, false);
    sizeToLayout (mainLayout);
}

VideoInfoSection::~VideoInfoSection()
{
    mainLayout.clear();
}

void VideoInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

RelatedVideoInfoSection::RelatedVideoInfoSection()
{
    mainLayout.setMargins (10, 10);
    addTitleRow (mainLayout, "Related Video Track", 1);
    mainLayout.addItem (addEditor (ids::videoTrackMeta), rowHeight);
    addSeparators (mainLayout, { 1 }, false);
    sizeToLayout (mainLayout);
}

RelatedVideoInfoSection::~RelatedVideoInfoSection()
{
    mainLayout.clear();
}

void RelatedVideoInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

//==============================================================================
FileInfoSection::FileInfoSection()
{
    mainLayout.setMargins (10, 10);
    rack = addCommandRack();
    rack->addCommand ("Open in browser", 3);
    rack->addCommand ("Show in Explorer", 1);
    rack->addCommand ("Relocate", 2);

    statusViewer = addViewer (ids::status);
    pathViewer = addViewer (ids::fullpath);

    locationLayout = new vice::HorizontalLayoutManager();
    locationLayout->setSpacing (5, 0);
    addTitleRow (mainLayout, "Location", 1);
    mainLayout.addLayout (locationLayout, 54);

    for (const auto& row : { TitledRow { "File Name", 2, ids::fileName, false }, TitledRow { "File Type", 3, ids::fileType, false },
                             TitledRow { "Size", 4, ids::size, false }, TitledRow { "Created On", 5, ids::dateCreated, false },
                             TitledRow { "Last Modified On", 6, ids::dateModified, false } })
    {
        addTitleRow (mainLayout, row.title, row.spacerId);
        mainLayout.addItem (addViewer (row.property), rowHeight);
    }

    addRackRow (mainLayout, rack);
    addSeparators (mainLayout, { 1, 2, 3, 4, 5, 6 }, false);
    sizeToLayout (mainLayout);
}

FileInfoSection::~FileInfoSection()
{
    mainLayout.clear();
}

int FileInfoSection::measureLocation (const juce::String& location) const
{
    if (location.isEmpty())
        return 0;

    lube::SizeRequirement size;
    auto style = pathViewer->getStyle();
    style.setLookAndFeel (&pathViewer->getLookAndFeel());
    lube::measureValueText (lube::Value (location), size, style);
    return size.preferred;
}

int FileInfoSection::getLocationHeight() const
{
    return mainLayout.getLayoutBounds (locationLayout).getHeight();
}

void FileInfoSection::rowsChanged (const core::Ref<stuff::Rows>& rows)
{
    auto* track = firstTrackOf (rows);

    if (track == nullptr)
        return;

    tracks_db::checkTrackAvailability (*track);
    const bool statusWasShown = locationLayout->getNumItems() == 2;
    const bool missing = tracks_db::isTrackMissing (track);

    const auto location = track->getValue (ids::fullpath).toString();
    const auto needed = measureLocation (location);
    auto available = getWidth() - 20;

    if (location.startsWith ("remote-track://"))
    {
        rack->setCommandEnabled (3, true);
        rack->setCommandEnabled (1, false);
        rack->setCommandEnabled (2, false);
    }
    else if (missing)
    {
        rack->setCommandEnabled (3, false);
        rack->setCommandEnabled (1, false);
        rack->setCommandEnabled (2, true);
        available -= 5 + rowHeight;
    }
    else
    {
        rack->setCommandEnabled (3, false);
        rack->setCommandEnabled (1, true);
        rack->setCommandEnabled (2, false);
    }

    // A section too narrow to hold any text still shows the path on one line.
    const int lines = needed == 0 ? 0 : available <= 0 ? 1 : (int) std::ceil ((float) needed / (float) available);

    bool rebuilt = false;

    if (locationLayout->getNumItems() == 0 || missing != statusWasShown)
    {
        locationLayout->clear();

        if (missing)
            locationLayout->addItem (statusViewer, rowHeight);

        locationLayout->addComponent (pathViewer);
        statusViewer->setVisible (missing);
        rebuilt = true;
    }

    const auto neededHeight = rowHeight * lines;

    if (getLocationHeight() != neededHeight)
    {
        mainLayout.removeLayout (locationLayout);
        mainLayout.insertLayout (locationLayout, 2, neededHeight);
        resized();
    }
    else if (rebuilt)
    {
        resized();
    }
}

int FileInfoSection::performCommand (int commandNumber)
{
    auto rows = getRows();
    auto* track = firstTrackOf (rows);

    if (track == nullptr)
        return 0;

    switch (commandNumber)
    {
        case 1:
            files::ShowInExplorerCommand (track->getFile()).execute();
            break;

        case 2:
            if (auto* root = rows->getRootRows();
                root != nullptr && tracks_db::relocateTrack (*root, *track, track->getValue (ids::fullpath).toString()))
            {
                tracks_db::setAvailabilityStatus (*track, false, false);
                rowsChanged (getRows());
            }
            break;

        case 3:
            // The command opens web addresses only, and never through a shell.
            tracks::ShowInBrowserCommand (tracks::readCloudProperties (track->getValue (ids::cloudProperties).toString()).permalink).execute();
            break;

        default:
            break;
    }

    return 0;
}

void FileInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

} // namespace vmod
