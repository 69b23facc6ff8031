#pragma once

#include "lube/types/IndexSelection.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "stuff/ColumnsViewSettings.h"
#include "stuff/FilteredRows.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsTable.h"
#include "stuff/TableHeaderColumnsView.h"
#include "tracks-db/missing/MissingTrackSteps.h"
#include "tracks/Track.h"
#include "tracks/list/TableEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{
class SettingsManager;
}

namespace vmod
{

/** The missing tracks resolver: a modal window "Missing Tracks Resolver" listing the tracks
    to consider that are missing, with "Relocate" (one selected track to its new file, then,
    when its folder changed, the other missing tracks under the same change of folder) and
    "Remove" (the selected tracks leave the collection). The window closes with a message as
    soon as nothing listed is missing any more; Escape and the close button close it as well.

    The columns, their widths and the sort are those of the "Missing" profile of the table
    header layouts, kept in the settings store apart from the other track tables; clicking a
    column title sorts the list.

    The window is held through a safe pointer: the messages dispatched before the closing
    message may close it. A new window for each resolve. Message thread. */
class MissingTracksEditor : public juce::Component, public tracks_db::MissingTracksResolver
{
public:
    class Window : public juce::DocumentWindow
    {
    public:
        explicit Window (MissingTracksEditor& content);
        bool keyPressed (const juce::KeyPress& key) override;
        void closeButtonPressed() override;
    };

    /** The list is read-only. */
    class Table : public stuff::RowsTable
    {
    public:
        bool isCellEditable (const lube::CellPosition&) override { return false; }
        bool setCellValue (const lube::CellPosition&, const lube::Value&) override { return false; }
    };

    /** Delete and Backspace remove the selected tracks with the key's modifiers. */
    class TableEditor : public tracks::TableEditor
    {
    public:
        TableEditor (MissingTracksEditor& owner, settings::SettingsManager* settings)
            : tracks::TableEditor (settings), editor (owner)
        {
        }
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        MissingTracksEditor& editor;
    };

    /** "Relocate" (one row selected) and "Remove" (at least one), 90 x 25 each. */
    class Toolbar : public juce::Component, public juce::Button::Listener, public pipes::PortHolder
    {
    public:
        explicit Toolbar (MissingTracksEditor& owner);
        ~Toolbar() override;

        juce::String getName() const override { return "MissingTracksEditorToolbar"; }
        void resized() override;
        void buttonClicked (juce::Button* button) override;

        pipes::Input<lube::IndexSelectionPort> selectionInput;
        juce::TextButton relocateButton, removeButton;

    protected:
        void portsChanged() override;

    private:
        MissingTracksEditor& editor;
    };

    /** The profile of the column layouts the list shows. */
    static constexpr const char* profileName = "Missing";

    /** The columns are kept in the settings store (null: the store the view profiles were
        registered with; with none either the list has no columns). */
    explicit MissingTracksEditor (settings::SettingsManager* settings = nullptr);
    ~MissingTracksEditor() override;

    /** Shows the window over the missing ones of the tracks to consider (as show does). */
    void resolve (const core::Ref<stuff::Rows>& collectionTracks, const core::Ref<stuff::Rows>& tracksToConsider) override;
    /** Lists the missing ones of the tracks to consider; true at once when none is missing,
        otherwise the window's modal result once it closed (0 for Escape or the close button). */
    bool show (const core::Ref<stuff::Rows>& collectionTracks, const core::Ref<stuff::Rows>& tracksToConsider);

    void resized() override;

    /** Relocates the single selected track (the "Relocate" button). */
    void relocateSelected();
    /** Removes the selected tracks (the "Remove" button with Ctrl, Delete and Backspace with
        their own modifiers). */
    void removeSelected (const juce::ModifierKeys& modifiers);

    Window* getWindow() const noexcept { return window.getComponent(); }
    TableEditor& getTableEditor() noexcept { return tableEditor; }
    Toolbar& getToolbar() noexcept { return toolbar; }
    /** The tracks listed now. */
    int getNumListed() const;
    /** The track listed at the position, in the order shown (null outside). */
    tracks::Track* getListedTrack (int position) const;

private:
    void refresh();
    /** Closes the window with the message when nothing listed is missing; true then. */
    bool checkCompletion();
    /** The rows the table shows now, in their order (null before a resolve). */
    core::Ref<stuff::Rows> getShown() const;

    settings::SettingsManager* settingsStore;
    core::Ref<stuff::Rows> collectionTracks;
    core::Ref<stuff::Rows> considered;
    core::Ref<stuff::FilteredRows> missing;
    core::Ref<stuff::RowsSortByTableHeader> sorter;
    core::Ref<Table> table;
    TableEditor tableEditor;
    Toolbar toolbar;
    juce::Component::SafePointer<Window> window;
    std::unique_ptr<Window> ownedWindow;
    stuff::TableHeaderColumnsView columnsView;
    std::unique_ptr<stuff::TableHeaderColumnsViewSettings> columnsSettings;

    JUCE_DECLARE_NON_COPYABLE (MissingTracksEditor)
};

} // namespace vmod
