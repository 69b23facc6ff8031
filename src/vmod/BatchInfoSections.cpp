#include "vmod/BatchInfoSections.h"

#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "stuff/RowsCommands.h"
#include "tracks-db/Albums.h"
#include "tracks/TrackPropertyIds.h"
#include "vmod/BatchValueEditors.h"
#include "vmod/BatchValueViewers.h"
#include "vmod/InfoSectionCommandRack.h"

#include <cmath>

namespace vmod
{

namespace ids = tracks::TrackPropertyIds;

namespace
{
constexpr lube::Id quality { 53 }, analysisStatus { 54 }, color { 55 };
constexpr int listNumber = 6;

/** One title and batch viewer row of a summary: the title, its spacer, the property and the
    viewer's texts for several values and for none. */
struct ViewerRow
{
    const char* title;
    int spacerId;
    lube::Id property;
    const char* plural;
    const char* empty;
};

void resetPlayCounts (const core::Ref<stuff::Rows>& rows)
{
    if (rows != nullptr)
        stuff::RowsResetPropertyCommand (rows, ids::counter).execute();
}
} // namespace

//==============================================================================
int BatchEditingInfoSection::performCommand (int commandNumber)
{
    if (commandNumber == 1)
        applyChanges();
    else if (commandNumber == 2)
        revertChanges();

    return 0;
}

void BatchEditingInfoSection::applyChanges()
{
    applyBatchEditors (applyList);
}

void BatchEditingInfoSection::revertChanges()
{
    refreshAll();
}

//==============================================================================
BatchSummaryInfoSection::BatchSummaryInfoSection()
{
    mainLayout.setMargins (5, 5);
    secondLayout.setMargins (5, 5);

    const auto viewerRow = [this] (const ViewerRow& row)
    {
        insetControls.push_back (addBatchViewerRow (mainLayout, row.title, row.spacerId, row.property, row.plural, row.empty));
    };

    viewerRow ({ "Title", 2, ids::name, "Titles", "Unknown Title(s)" });
    viewerRow ({ "Artist", 3, ids::artist, "Artists", "Unknown Artist(s)" });
    viewerRow ({ "Album", 4, ids::album, "Albums", "Unknown Album(s)" });
    viewerRow ({ "Genre", 5, ids::genre, "Genres", "Unknown Genre(s)" });
    auto* bpm = addBatchViewer (ids::bpm, "BPMs", "Unknown BPM(s)");
    auto* key = addBatchViewer (ids::key, "Keys", "Unknown Key(s)");
    addCombinedRow (mainLayout, { "BPM", "Key" }, 6, { bpm, key }, { -1, -1 }, false);
    insetControls.push_back (bpm);
    insetControls.push_back (key);
    viewerRow ({ "Year", 7, ids::year, "Years", "Unknown Year(s)" });

    auto* colourEditor = addBatchRepresentativesEditor (color, listNumber);
    addCombinedRow (mainLayout, { "Color", "Analysis", "Quality" }, 8,
                    { colourEditor, addRepresentativesViewer (analysisStatus, listNumber), addRepresentativesViewer (quality, listNumber) },
                    { -1, -1, -1 }, false, rowHeight * 6);

    secondLayout.addSpacer (57, 148);
    addTitleRow (secondLayout, "Samples", 1);
    auto* sampleBox = new vice::VerticalLayoutManager();
    sampleBox->setMargins (0, 2);
    auto* sampleEditor = addBatchRepresentativesEditor (ids::isSample, 1);
    sampleBox->addItem (sampleEditor, 36);
    secondLayout.addLayout (sampleBox, 56);
    addTitleRow (secondLayout, "Rating", 9);
    auto* ratingEditor = addBatchRepresentativesEditor (ids::rating, listNumber);
    secondLayout.addItem (ratingEditor, rowHeight * 6);

    artworkEditor = addBatchArtworkEditor();
    rack = addCommandRack();
    rack->addCommand ("Apply Changes", 1);
    rack->addCommand ("Revert Changes", 2);
    applyList = { colourEditor, sampleEditor, ratingEditor, artworkEditor };

    addSeparators (mainLayout, { 3, 4, 5, 6, 7, 8 }, true);
    addSeparators (secondLayout, { 1, 9 }, true);
    sizeToLayout (mainLayout, 40);
}

BatchSummaryInfoSection::~BatchSummaryInfoSection()
{
    mainLayout.clear();
    secondLayout.clear();
}

void BatchSummaryInfoSection::resized()
{
    const auto left = (int) std::floor ((float) getWidth() * 0.65f);
    mainLayout.layout ({ 0, 0, left, getHeight() - 40 });
    secondLayout.layout ({ left, 0, getWidth() - left, getHeight() - 40 });
    rack->setBounds (10, getHeight() - 30, getWidth() - 20, 20);
    artworkEditor->setBounds (left, 15, 122, 120);

    for (auto* control : insetControls)
        control->setBounds (control->getX() + 5, control->getY(), control->getWidth() - 5, control->getHeight());
}

//==============================================================================
BatchExtSummaryInfoSection::BatchExtSummaryInfoSection()
{
    mainLayout.setMargins (10, 10);

    for (const auto& row : { ViewerRow { "Title", 1, ids::name, "Titles", "Unknown Title(s)" },
                             ViewerRow { "Artist", 2, ids::artist, "Artists", "Unknown Artist(s)" },
                             ViewerRow { "Album", 3, ids::album, "Albums", "Unknown Album(s)" },
                             ViewerRow { "Genre", 4, ids::genre, "Genres", "Unknown Genre(s)" },
                             ViewerRow { "BPM", 5, ids::bpm, "BPMs", "Unknown BPM(s)" },
                             ViewerRow { "Year", 6, ids::year, "Years", "Unknown Year(s)" } })
        controls.push_back (addBatchViewerRow (mainLayout, row.title, row.spacerId, row.property, row.plural, row.empty));

    addTitleRow (mainLayout, "Rating", 7);
    auto* rating = addRepresentativesViewer (ids::rating, listNumber);
    mainLayout.addItem (rating, rowHeight * 6);
    controls.push_back (rating);

    addSeparators (mainLayout, { 2, 3, 4, 5, 6, 7 }, false);
    sizeToLayout (mainLayout);
}

BatchExtSummaryInfoSection::~BatchExtSummaryInfoSection()
{
    mainLayout.clear();
}

void BatchExtSummaryInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

//==============================================================================
BatchDetailsInfoSection::BatchDetailsInfoSection()
{
    mainLayout.setMargins (10, 10);
    auto* rack = addCommandRack();
    rack->addCommand ("Apply Changes", 1);
    rack->addCommand ("Revert Changes", 2);

    const auto batchEditor = [this] (lube::Id property)
    {
        auto* editor = addBatchEditor (property);
        applyList.push_back (editor);
        return editor;
    };
    const auto editorRow = [&] (const char* title, int spacerId, lube::Id property, int height = rowHeight)
    {
        addTitleRow (mainLayout, title, spacerId);
        mainLayout.addItem (batchEditor (property), height);
    };

    editorRow ("Title", 1, ids::name);
    editorRow ("Artist", 2, ids::artist);
    editorRow ("Album", 3, ids::album);
    auto* genre = batchEditor (ids::genre);
    auto* year = batchEditor (ids::year);
    addCombinedRow (mainLayout, { "Genre", "Year" }, 4, { genre, year }, { -1, 80 }, true);
    auto* bpm = batchEditor (ids::bpm);
    auto* key = batchEditor (ids::key);
    auto* gain = batchEditor (ids::gainDb);
    addCombinedRow (mainLayout, { "BPM", "Key", "Gain" }, 5, { bpm, key, gain }, { -1, -1, -1 }, true);
    auto* track = batchEditor (ids::track);
    auto* disc = batchEditor (ids::disc);
    addCombinedRow (mainLayout, { "Track Number", "Disc Number" }, 6, { track, disc }, { -1, -1 }, true);
    editorRow ("Mix Name", 10, ids::mixName);
    editorRow ("Remixer", 8, ids::remixedBy);
    editorRow ("Original Artist", 9, ids::originalArtist);
    auto* producer = batchEditor (ids::producer);
    auto* released = batchEditor (ids::dateReleased);
    addCombinedRow (mainLayout, { "Producer", "Released" }, 7, { producer, released }, { -1, 110 }, true);
    editorRow ("Label", 11, ids::label);
    editorRow ("Grouping", 12, ids::grouping);
    editorRow ("Comments", 13, ids::comments, rowHeight * 3);
    addRackRow (mainLayout, rack);

    addSeparators (mainLayout, { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 }, true);
    sizeToLayout (mainLayout);
}

BatchDetailsInfoSection::~BatchDetailsInfoSection()
{
    mainLayout.clear();
}

void BatchDetailsInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

//==============================================================================
BatchAlbumInfoSection::BatchAlbumInfoSection()
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)),
      albumFilter (new tracks_db::SelectAlbumFilter())
{
    albumFilter->tracksInput.connectTo (rowsPort, true);
    albumFilter->albumsInput.connectTo (albumsInput, true);
    albumFilter->enabledInput.setValue (true);
    addPort (albumsInput);

    mainLayout.setMargins (10, 10);
    addTitleRow (mainLayout, "Album Title", 1);
    auto* album = addBatchEditor (ids::album);
    mainLayout.addItem (album, rowHeight);
    addTitleRow (mainLayout, "Album Artist", 2);
    auto* albumArtist = addBatchEditor (ids::albumArtist);
    mainLayout.addItem (albumArtist, rowHeight);
    addTitleRow (mainLayout, "Album Rating", 3);
    auto* rating = own (makeBatchEditor (albumFilter->rowsOutput, ids::rating, albumReaders));
    mainLayout.addItem (rating, rowHeight);
    albumArtworkEditor = own (makeBatchArtworkEditor (albumFilter->rowsOutput, albumReaders));

    rack = addCommandRack();
    rack->addCommand ("Apply Changes", 1);
    rack->addCommand ("Revert Changes", 2);
    applyList = { album, albumArtist, rating, albumArtworkEditor };

    addSeparators (mainLayout, { 1, 2, 3 }, true);
    setSize (0, 180);
}

BatchAlbumInfoSection::~BatchAlbumInfoSection()
{
    if (listenedAlbums != nullptr)
        listenedAlbums->removeListener (this);

    removePort (albumsInput);
    mainLayout.clear();
}

juce::ColourGradient BatchAlbumInfoSection::getSeparatorFill (const juce::Rectangle<float>& line) const
{
    const auto colour = colourOf (0x2020010d, juce::Colours::grey);
    return juce::ColourGradient (colour.withMultipliedAlpha (0.25f), line.getX(), line.getY(), colour, line.getRight(), line.getY(), false);
}

void BatchAlbumInfoSection::portsChanged()
{
    if (hasChanged (&albumsInput))
        albumsChanged();
}

void BatchAlbumInfoSection::albumsChanged()
{
    if (listenedAlbums != nullptr)
    {
        listenedAlbums->removeListener (this);
        listenedAlbums = nullptr;
    }

    if (auto albums = albumsInput.getValue(); albums != nullptr)
    {
        if (auto* nodeRows = dynamic_cast<stuff::NodeRows*> (albums.get()))
        {
            listenedAlbums = nodeRows;
            nodeRows->addListener (this);
        }
    }
}

void BatchAlbumInfoSection::rowChanged (stuff::Rows* rows, stuff::Row* row, const lube::Id& property)
{
    if (rows != nullptr && rows == listenedAlbums.get() && row != nullptr && rows->findRow (row->getId()) != nullptr)
    {
        if (const auto found = albumReaders.find (property); found != albumReaders.end())
        {
            // The albums are written on the writers' progress-window threads too.
            if (juce::MessageManager::existsAndIsCurrentThread())
                found->second->invalidate();
            else
                juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<InfoSection> (this), reader = found->second]
                                                 {
                                                     if (safe != nullptr)
                                                         reader->invalidate();
                                                 });
        }
        return;
    }

    InfoSection::rowChanged (rows, row, property);
}

pipes::Filter* BatchAlbumInfoSection::getAlbumReader (lube::Id property) const
{
    const auto found = albumReaders.find (property);
    return found != albumReaders.end() ? found->second.get() : nullptr;
}

void BatchAlbumInfoSection::revertChanges()
{
    refreshAll();

    for (auto& [id, reader] : albumReaders)
        reader->invalidate();
}

void BatchAlbumInfoSection::resized()
{
    mainLayout.layout ({ 0, 0, getWidth() - 142, getHeight() });
    albumArtworkEditor->setBounds (getWidth() - 142, 15, 122, 120);
    rack->setBounds (10, albumArtworkEditor->getBottom() + 10, getWidth() - 20, 20);
}

//==============================================================================
BatchStatsInfoSection::BatchStatsInfoSection()
{
    mainLayout.setMargins (10, 10);
    message = own (new babylon::LocalisedLabel ("Statistics infos are not available for several tracks."));
    mainLayout.addItem (message, rowHeight);
    auto* rack = addCommandRack();
    rack->addCommand ("Reset Play Counts", 1);
    addRackRow (mainLayout, rack);
    sizeToLayout (mainLayout);
}

BatchStatsInfoSection::~BatchStatsInfoSection()
{
    mainLayout.clear();
}

int BatchStatsInfoSection::performCommand (int commandNumber)
{
    if (commandNumber == 1)
        resetPlayCounts (getRows());

    return 0;
}

void BatchStatsInfoSection::resized()
{
    mainLayout.layout (getLocalBounds());
}

} // namespace vmod
