#pragma once

#include "stuff/ColumnNavigation.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"
#include "stuff/SpotlightFilter.h"

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/ValuePorts.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "settings/SettingsListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace stuff
{
class NodeRows;
}

namespace tracks
{

/** The stage through which the album browser narrows a track list: its inner stages are the
    collection's (a subclass builds them); the album rows port carries the rows whose albums are
    offered. Message thread only. */
class AlbumFilterPipeline : public stuff::RowsFilterPipeline, public stuff::RowsListener
{
public:
    AlbumFilterPipeline();
    ~AlbumFilterPipeline() override;

    /** Holds the rows (or none) whose albums are offered, puts them on the album rows port and
        listens to them. */
    void setAlbumSource (const core::Ref<stuff::Rows>& rows);
    const core::Ref<stuff::Rows>& getAlbumSource() const noexcept { return albumRows; }

    /** The albums the browser offers. */
    virtual lube::ValuesPort& getOfferedAlbumsPort() = 0;

    void rowsChanged (stuff::Rows*) override;
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}

    pipes::Input<stuff::RowsPort> albumRowsPort;
    pipes::Input<pipes::BoolPort> enabledInput;
    core::Ref<stuff::ColumnValuesSelectionFilter> selectionFilter;

private:
    void stopListening();

    core::Ref<stuff::Rows> albumRows;
    stuff::NodeRows* listenedTo = nullptr;
};

/** The chain between a list's rows and the table that shows them, in a fixed order: three
    property filters that pick a kind of track ("isRecording", "mediaType", "isSample"), the sort
    by the table header, the search field's text search, the column navigation, the album stage
    when one is given, and a cache that the table reads.

    Its switches are public boolean inputs. A change of one property of one row recomputes only
    the stages that depend on it; the key notation setting re-sorts a table sorted by key.

    Shared by reference between its content editor and the header. Message thread only. Not
    copyable. */
class TracksFilterPipeline : public core::RefCounted,
                             public stuff::RowsListener,
                             public settings::SettingsListener
{
public:
    /** header: the table header the sort follows (or null); albumStage: owned from now on (or
        null); manager: the settings whose key notation the sort follows (or null). */
    TracksFilterPipeline (juce::TableHeaderComponent* header, AlbumFilterPipeline* albumStage,
                          settings::SettingsManager* manager = nullptr);
    ~TracksFilterPipeline() override;

    /** The rows of the shown node, or none when the editor lets it go. Turns the type filters
        off; the album browser is available for the collection's own lists only. */
    void setRows (const core::Ref<stuff::Rows>& rows);
    const core::Ref<stuff::Rows>& getRows() const noexcept { return rows; }

    stuff::ColumnNavigationPipeline& getColumnNavigationPipeline() noexcept { return *columnNavigation; }
    AlbumFilterPipeline* getAlbumFilterPipeline() const noexcept { return albumStage.get(); }

    stuff::RowsColumnFilter& getPropertyFilter (int index) const { return *propertyFilters[static_cast<std::size_t> (index)]; }
    stuff::SpotlightFilter& getSearchFilter() const noexcept { return *searchFilter; }
    stuff::RowsSortByTableHeader& getSortFilter() const noexcept { return *sortFilter; }
    stuff::RowsCacheFilter& getCacheFilter() const noexcept { return *cacheFilter; }
    /** The chained stages, first to last. */
    const std::vector<stuff::RowsFilter*>& getStages() const noexcept { return stages; }

    /** Connects the stages in order, between the input and the output. */
    void chainFilters();

    void rowsChanged (stuff::Rows*) override;
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property) override;
    void settingChanged (settings::SettingsManager*, int key) override;

    pipes::Input<stuff::RowsPort> inputRowsPort;
    pipes::Input<stuff::RowsPort> albumSourcePort;
    pipes::Input<pipes::BoolPort> columnBrowserOpenInput;
    pipes::Input<pipes::BoolPort> albumBrowserOpenInput;
    pipes::Input<pipes::BoolPort> albumBrowserAvailableInput;
    pipes::Input<pipes::BoolPort> typeFilterInput;
    pipes::Input<pipes::BoolPort> typedListInput;
    pipes::Input<stuff::RowsPort> outputRowsPort;

    pipes::Input<pipes::StringPort>& searchTextInput() noexcept { return searchFilter->textInput; }
    pipes::Input<pipes::StringArrayPort>& searchPropertiesInput() noexcept { return searchFilter->columnNamesInput; }

private:
    void stopListening();

    core::Ref<stuff::Rows> rows;
    stuff::NodeRows* listenedTo = nullptr;
    std::unique_ptr<stuff::ColumnNavigationPipeline> columnNavigation;
    std::vector<core::Ref<stuff::RowsColumnFilter>> propertyFilters;
    std::unique_ptr<AlbumFilterPipeline> albumStage;
    core::Ref<stuff::SpotlightFilter> searchFilter;
    core::Ref<stuff::RowsSortByTableHeader> sortFilter;
    core::Ref<stuff::RowsCacheFilter> cacheFilter;
    std::vector<stuff::RowsFilter*> stages;
    // The header may go first (its table is deleted before the pipeline that is shared).
    juce::Component::SafePointer<juce::TableHeaderComponent> tableHeader;
    settings::SettingsManager* settingsManager;

    JUCE_DECLARE_NON_COPYABLE (TracksFilterPipeline)
};

} // namespace tracks
