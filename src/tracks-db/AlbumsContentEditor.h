#pragma once

#include "settings/SettingsManager.h"
#include "stuff/ColumnsViewSettings.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/NodeFilters.h"
#include "stuff/RowsTable.h"
#include "stuff/TableEditor.h"
#include "stuff/TableHeaderColumnsView.h"

#include <memory>

namespace tracks_db
{

/** The content editor of the collection's "Albums" node: the albums in a table, browsed by
    title, with the column layout of the node's profile. Message thread only. */
class AlbumsContentEditor : public stuff::RepositoryNodeContentEditor
{
public:
    explicit AlbumsContentEditor (settings::SettingsManager& manager);
    ~AlbumsContentEditor() override;

    bool canEdit (stuff::Node* node) override;
    void detach() override;
    void resized() override;

    stuff::TableEditor& getTable() noexcept { return table; }
    stuff::RowsTable& getRowsTable() const noexcept { return *rowsTable; }

private:
    core::Ref<stuff::ExtractNodeRows> nodeRows { new stuff::ExtractNodeRows() };
    stuff::TableEditor table;
    core::Ref<stuff::NodeSettingsProfile> profile { new stuff::NodeSettingsProfile() };
    stuff::TableHeaderColumnsView columnsView { table };
    stuff::TableHeaderColumnsViewSettings columnSettings;
    core::Ref<stuff::RowsTable> rowsTable { new stuff::RowsTable() };

    JUCE_DECLARE_NON_COPYABLE (AlbumsContentEditor)
};

} // namespace tracks_db
