#include "tracks/list/TracksFilterPipeline.h"

#include "tracks/KeyType.h"

#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Repository.h"

#include "lube/IdRegistry.h"
#include "settings/SettingsManager.h"

#include <algorithm>

namespace tracks
{

namespace
{
constexpr std::uint64_t statusId = 1;
constexpr std::uint64_t isSampleId = 35;
constexpr std::uint64_t isRecordingId = 48;

/** The scheme of the repository that holds the rows' node; empty when there is none. */
juce::String schemeOf (stuff::Rows& rows)
{
    if (auto* root = rows.getRootRows())
        if (auto* node = root->getNode())
            if (auto* repository = node->getRepository())
                return repository->getScheme();

    return {};
}
} // namespace

//==============================================================================
AlbumFilterPipeline::AlbumFilterPipeline() : selectionFilter (new stuff::ColumnValuesSelectionFilter())
{
    albumRowsPort.setValue (nullptr);
    enabledInput.setValue (false);
}

AlbumFilterPipeline::~AlbumFilterPipeline()
{
    stopListening();
}

void AlbumFilterPipeline::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
}

void AlbumFilterPipeline::setAlbumSource (const core::Ref<stuff::Rows>& newRows)
{
    stopListening();
    albumRows = newRows;
    albumRowsPort.setValue (albumRows);

    if (albumRows != nullptr)
        if ((listenedTo = albumRows->getRootRows()) != nullptr)
            listenedTo->addListener (this);
}

void AlbumFilterPipeline::rowsChanged (stuff::Rows*)
{
    rowsInput.notifyChanged();
}

//==============================================================================
TracksFilterPipeline::TracksFilterPipeline (juce::TableHeaderComponent* header, AlbumFilterPipeline* album,
                                            settings::SettingsManager* manager)
    : columnNavigation (std::make_unique<stuff::ColumnNavigationPipeline>()),
      albumStage (album),
      searchFilter (new stuff::SpotlightFilter()),
      sortFilter (new stuff::RowsSortByTableHeader()),
      cacheFilter (new stuff::RowsCacheFilter()),
      tableHeader (header),
      settingsManager (manager)
{
    inputRowsPort.setValue (nullptr);
    albumSourcePort.setValue (nullptr);
    columnBrowserOpenInput.setValue (false);
    albumBrowserOpenInput.setValue (false);
    albumBrowserAvailableInput.setValue (false);
    typeFilterInput.setValue (true);
    typedListInput.setValue (false);
    outputRowsPort.setValue (nullptr);

    columnNavigation->enabledInput.connectTo (columnBrowserOpenInput, true);

    pipes::ConnectionPortBase* previousSwitch = &typeFilterInput;
    for (const char* property : { "isRecording", "mediaType", "isSample" })
    {
        core::Ref<stuff::RowsColumnFilter> filter (new stuff::RowsColumnFilter());
        filter->columnInput.setValue (property);
        filter->enabledInput.connectTo (*previousSwitch, true);
        previousSwitch = &filter->enabledInput;
        propertyFilters.push_back (filter);
    }

    sortFilter->enabledInput.setValue (false);

    if (albumStage != nullptr)
        albumStage->enabledInput.connectTo (albumBrowserOpenInput, true);

    if (tableHeader != nullptr)
    {
        tableHeader->addListener (sortFilter.get());
        sortFilter->tableSortOrderChanged (tableHeader.getComponent());
    }

    for (auto& filter : propertyFilters)
        stages.push_back (filter.get());

    stages.push_back (sortFilter.get());
    stages.push_back (searchFilter.get());
    stages.push_back (columnNavigation.get());

    if (albumStage != nullptr)
        stages.push_back (albumStage.get());

    stages.push_back (cacheFilter.get());
    chainFilters();

    if (settingsManager != nullptr)
        settingsManager->addListener (this);
}

TracksFilterPipeline::~TracksFilterPipeline()
{
    stopListening();

    if (settingsManager != nullptr)
        settingsManager->removeListener (this);

    if (tableHeader != nullptr)
        tableHeader->removeListener (sortFilter.get());

    outputRowsPort.disconnect();
    for (auto* stage : stages)
        stage->getRowsInput().disconnect();

    albumStage.reset();
    columnNavigation.reset();
    propertyFilters.clear();
    rows = nullptr;
}

void TracksFilterPipeline::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
}

void TracksFilterPipeline::chainFilters()
{
    if (stages.empty())
    {
        outputRowsPort.connectTo (inputRowsPort, true);
        return;
    }

    stages.front()->getRowsInput().connectTo (inputRowsPort, true);

    for (std::size_t i = 1; i < stages.size(); ++i)
        stages[i]->getRowsInput().connectTo (stages[i - 1]->getRowsOutput(), true);

    outputRowsPort.connectTo (stages.back()->getRowsOutput(), true);
}

void TracksFilterPipeline::setRows (const core::Ref<stuff::Rows>& newRows)
{
    stopListening();
    inputRowsPort.setValue (newRows);
    albumBrowserAvailableInput.setValue (false);
    typedListInput.setValue (false);

    if (newRows == nullptr)
    {
        rows = nullptr;
        outputRowsPort.connectTo (inputRowsPort, true);

        if (albumStage != nullptr)
            albumStage->setAlbumSource (nullptr);

        return;
    }

    rows = newRows;
    if ((listenedTo = rows->getRootRows()) != nullptr)
        listenedTo->addListener (this);

    chainFilters();
    albumBrowserAvailableInput.setValue (false);
    typedListInput.setValue (false);

    if (albumStage != nullptr)
        albumStage->setAlbumSource (nullptr);

    const auto scheme = schemeOf (*rows);
    typeFilterInput.setValue (false);

    if (scheme != "itunes-tracks" && scheme != "file-tracks" && scheme != "remote-tracks")
    {
        albumBrowserAvailableInput.setValue (true);

        if (albumStage != nullptr)
            albumStage->setAlbumSource (albumSourcePort.getValue());
    }
}

void TracksFilterPipeline::rowsChanged (stuff::Rows*)
{
    inputRowsPort.notifyChanged();
}

void TracksFilterPipeline::rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& id)
{
    if (! id.isValid())
        return;

    auto* registry = lube::IdRegistry::getInstance();
    const auto name = registry != nullptr ? registry->getName (id) : juce::String();

    if (columnBrowserOpenInput.getValue())
        columnNavigation->invalidateColumnFilter (name);

    if (searchFilter->textInput.getValue().trim().isNotEmpty())
    {
        const auto& names = searchFilter->columnNamesInput.getValue();
        if (std::find (names.begin(), names.end(), name) != names.end())
            searchFilter->invalidate();
    }

    if ((id.getValue() == isSampleId || id.getValue() == isRecordingId) && typeFilterInput.getValue())
        for (auto& filter : propertyFilters)
            filter->invalidate();

    if (sortFilter->enabledInput.getValue() && id.getValue() != statusId && sortFilter->columnInput.getValue() == name)
        sortFilter->invalidate();
}

void TracksFilterPipeline::settingChanged (settings::SettingsManager*, int key)
{
    if (key == KeyType::keyNotationSetting && sortFilter->enabledInput.getValue()
        && sortFilter->columnInput.getValue() == "key")
        sortFilter->invalidate();
}

} // namespace tracks
