#include "vmod/MissingTracksEditor.h"

#include "stuff/Row.h"
#include "stuff/TableEditorHeader.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "vmod/Alerts.h"
#include "vmod/ColumnLayouts.h"

namespace juce
{
// JUCE's own dispatch of one message of the system queue (juce_events, Linux).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vmod
{

namespace ids = tracks::TrackPropertyIds;

//==============================================================================
MissingTracksEditor::Window::Window (MissingTracksEditor& content)
    : juce::DocumentWindow (TRANS ("Missing Tracks Resolver"), juce::Colour (51, 51, 51),
                            juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton, true)
{
    // Without a window manager there is no native frame: JUCE's own title bar always shows.
    setUsingNativeTitleBar (false);
    setContentNonOwned (&content, false);
    setAlwaysOnTop (true);
    setResizable (true, false);
    setResizeLimits (300, 400, 1 << 16, 1 << 16);
    setBounds (200, 200, 800, 600);
    setVisible (true);
}

bool MissingTracksEditor::Window::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        closeButtonPressed();
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

void MissingTracksEditor::Window::closeButtonPressed()
{
    // The modal loop ends with 0; the editor deletes the window once the loop returned.
    if (isCurrentlyModal())
        exitModalState (0);
    else
        setVisible (false);
}

//==============================================================================
bool MissingTracksEditor::TableEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey))
    {
        editor.removeSelected (key.getModifiers());
        return true;
    }

    return tracks::TableEditor::keyPressed (key);
}

//==============================================================================
MissingTracksEditor::Toolbar::Toolbar (MissingTracksEditor& owner) : editor (owner)
{
    relocateButton.setButtonText (TRANS ("Relocate"));
    removeButton.setButtonText (TRANS ("Remove"));

    for (auto* button : { &relocateButton, &removeButton })
    {
        button->setEnabled (false);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    addPort (selectionInput);
}

MissingTracksEditor::Toolbar::~Toolbar()
{
    removePort (selectionInput);
    relocateButton.removeListener (this);
    removeButton.removeListener (this);
}

void MissingTracksEditor::Toolbar::resized()
{
    const int y = (getHeight() - 25) / 2;
    relocateButton.setBounds (getWidth() / 2 - 100, y, 90, 25);
    removeButton.setBounds (getWidth() / 2 + 10, y, 90, 25);
}

void MissingTracksEditor::Toolbar::portsChanged()
{
    if (! hasChanged (&selectionInput))
        return;

    const auto count = selectionInput.getValue().getCount();
    relocateButton.setEnabled (count == 1);
    removeButton.setEnabled (count >= 1);
}

void MissingTracksEditor::Toolbar::buttonClicked (juce::Button* button)
{
    if (button == &relocateButton)
        editor.relocateSelected();
    else if (button == &removeButton)
        editor.removeSelected (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
}

//==============================================================================
MissingTracksEditor::MissingTracksEditor (settings::SettingsManager* settings)
    : settingsStore (settings != nullptr ? settings : getViewSettingsStore()), sorter (new stuff::RowsSortByTableHeader()),
      table (new Table()), tableEditor (*this, settingsStore), toolbar (*this), columnsView (tableEditor)
{
    // The table is given once: giving it again would empty the header the column view built.
    table->rowsInput.connectTo (sorter->rowsOutput, true);
    tableEditor.getHeader().addListener (sorter.get());
    tableEditor.setTable (table.get());

    if (settingsStore != nullptr)
    {
        columnsSettings = std::make_unique<stuff::TableHeaderColumnsViewSettings> (tableEditor, columnsView, &tableEditor.getEditorHeader(),
                                                                                  *settingsStore);
        columnsView.columnsInput.connectTo (columnsSettings->headerColumnsPort, true);
        columnsSettings->profilePort.setValue (profileName);
    }

    toolbar.selectionInput.connectTo (tableEditor.selectedRowsPort, true);
    addAndMakeVisible (tableEditor);
    addAndMakeVisible (toolbar);
    setSize (800, 600);
}

MissingTracksEditor::~MissingTracksEditor()
{
    toolbar.selectionInput.disconnect();
    ownedWindow.reset();
    columnsView.columnsInput.disconnect();
    columnsSettings.reset();
    tableEditor.getHeader().removeListener (sorter.get());
    tableEditor.setTable (nullptr);
    table->rowsInput.disconnect();
}

void MissingTracksEditor::resized()
{
    tableEditor.setBounds (0, 0, getWidth(), getHeight() - 32);
    toolbar.setBounds (0, getHeight() - 32, getWidth(), 32);
}

core::Ref<stuff::Rows> MissingTracksEditor::getShown() const
{
    return missing != nullptr ? sorter->rowsOutput.getValue() : core::Ref<stuff::Rows>();
}

int MissingTracksEditor::getNumListed() const
{
    const auto shown = getShown();
    return shown != nullptr ? shown->getSize() : 0;
}

tracks::Track* MissingTracksEditor::getListedTrack (int position) const
{
    const auto shown = getShown();
    return shown != nullptr && position >= 0 && position < shown->getSize() ? dynamic_cast<tracks::Track*> (shown->getRow (position))
                                                                            : nullptr;
}

void MissingTracksEditor::refresh()
{
    // The considered tracks, narrowed to those whose collection track is marked missing.
    missing = nullptr;

    if (considered != nullptr)
    {
        missing = new stuff::FilteredRows (considered);
        auto& filter = missing->getFilter();
        filter.setSize (lube::Index (considered->getSize()));

        for (int i = 0; i < considered->getSize(); ++i)
            if (! tracks_db::isTrackMissing (considered->getRow (i)))
                filter.remove (lube::Index (i));
    }

    // Through the sorter, in the order of the header's sort column; the table takes the rows now.
    sorter->rowsInput.setValue (core::Ref<stuff::Rows> (missing.get()));
    table->handleAsyncUpdate();
}

bool MissingTracksEditor::checkCompletion()
{
    if (getNumListed() > 0)
        return false;

    // What the relocation repainted shows before the message; any of these may close the window.
    for (int n = 0; n < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++n)
    {
    }

    showMessageBox (TRANS ("Missing Tracks Resolver"), TRANS ("The missing tracks have been resolved."));

    if (auto* open = window.getComponent())
        if (open->isCurrentlyModal())
            open->exitModalState (0);

    ownedWindow.reset();
    return true;
}

void MissingTracksEditor::resolve (const core::Ref<stuff::Rows>& collection, const core::Ref<stuff::Rows>& tracksToConsider)
{
    show (collection, tracksToConsider);
}

bool MissingTracksEditor::show (const core::Ref<stuff::Rows>& collection, const core::Ref<stuff::Rows>& tracksToConsider)
{
    collectionTracks = collection;
    considered = tracksToConsider;

    ownedWindow = std::make_unique<Window> (*this);
    window = ownedWindow.get();
    refresh();

    if (checkCompletion())
        return true;

    int result = 0;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (auto* open = window.getComponent())
        result = open->runModalLoop();
#endif
    ownedWindow.reset();
    return result != 0;
}

void MissingTracksEditor::relocateSelected()
{
    const auto& selection = tableEditor.getSelection();

    if (selection.getCount() != 1 || collectionTracks == nullptr)
        return;

    auto* track = getListedTrack (static_cast<int> (selection.getSelected (0).getValue()));

    if (track == nullptr)
        return;

    const core::Ref<stuff::Row> held (track);
    const auto path = track->getValue (ids::fullpath).toString();

    if (! tracks_db::relocateTrack (*collectionTracks, *track, path))
        return;

    tracks_db::setAvailabilityStatus (*track, false, false);
    refresh();

    if (checkCompletion() || window.getComponent() == nullptr)
        return;

    const auto oldFolder = tracks_db::getLastMissingFolder();
    const auto newFolder = tracks_db::getLastChosenFolder();

    if (oldFolder == newFolder || ! tracks_db::askForAdditionalRelocations (newFolder.getFullPathName()))
        return;

    if (considered != nullptr)
        tracks_db::reportAdditionalRelocations (
            tracks_db::attemptAdditionalRelocations (*considered, oldFolder.getFullPathName(), newFolder.getFullPathName()));

    refresh();
    checkCompletion();
}

void MissingTracksEditor::removeSelected (const juce::ModifierKeys& modifiers)
{
    if (tableEditor.getSelection().getCount() == 0)
        return;

    const auto uri = tableEditor.getUri();

    tableEditor.setVisible (false);
    tracks_db::RemoveCollectionTracksCommand (uri, static_cast<std::uint32_t> (modifiers.getRawFlags()), 1).execute();

    // Removed tracks left the collection's rows, and the considered rows with them.
    refresh();

    if (! checkCompletion())
        tableEditor.setVisible (true);
}

} // namespace vmod
