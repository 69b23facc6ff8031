#include "tracks/list/TracksContentEditor.h"

#include "settings/SettingsManager.h"
#include "stuff/AtomicRepositoryEditor.h"
#include "stuff/Node.h"
#include "stuff/RemakableInstance.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/list/TrackListTracks.h"
#include "tracks/list/TracksNode.h"
#include "vice/Browsable.h"
#include "vice/TextFormatting.h"

namespace tracks
{

namespace
{
stuff::RemakableInstance<TreeViewSettingsProvider> treeViewProvider;
stuff::RemakableInstance<ColumnBrowserSettingsProvider> columnBrowserProvider;
stuff::RemakableInstance<ColumnBrowserPositionSettingsProvider> columnPositionProvider;
stuff::RemakableInstance<AlbumBrowserSettingsProvider> albumBrowserProvider;

// The counters outlive their providers, so that ids are never given twice in a run.
std::uint32_t treeViewCounter = TreeViewSettingsProvider::firstId;
std::uint32_t columnBrowserCounter = ColumnBrowserSettingsProvider::firstId;
std::uint32_t columnPositionCounter = ColumnBrowserPositionSettingsProvider::firstId;
std::uint32_t albumBrowserCounter = AlbumBrowserSettingsProvider::firstId;

const char* const opened = "Opened";
const char* const closed = "Closed";

/** The text of the profile's setting of the provider; false for a profile it lacks. */
bool readProfile (settings::SettingsManager& manager, stuff::MultipleProfileSettingsProvider& provider,
                  const juce::String& profile, juce::String& text)
{
    int id = 0;

    if (profile.isEmpty() || ! provider.findProfile (profile, id))
        return false;

    text = manager.getProperty (id).toString();
    return true;
}

void writeProfile (settings::SettingsManager& manager, stuff::MultipleProfileSettingsProvider& provider,
                   const juce::String& profile, const juce::String& text)
{
    int id = 0;

    if (profile.isNotEmpty() && provider.findProfile (profile, id))
        manager.setProperty (id, settings::PropertyValue (text));
}

int textHeightOf (settings::SettingsManager& manager)
{
    const auto& height = manager.getProperty (TracksSettingsProvider::textHeight);
    return height.isInt() ? juce::jmax (1, height.getInt()) : 19;
}
} // namespace

//==============================================================================
TreeViewSettingsProvider::TreeViewSettingsProvider() : MultipleProfileSettingsProvider ("TreeViewOpenness", treeViewCounter) {}
TreeViewSettingsProvider::~TreeViewSettingsProvider() { treeViewProvider.forget (this); }
TreeViewSettingsProvider* TreeViewSettingsProvider::getInstance() { return treeViewProvider.get ([] { return new TreeViewSettingsProvider(); }); }

ColumnBrowserSettingsProvider::ColumnBrowserSettingsProvider() : MultipleProfileSettingsProvider ("ColumnBrowserOpenness", columnBrowserCounter) {}
ColumnBrowserSettingsProvider::~ColumnBrowserSettingsProvider() { columnBrowserProvider.forget (this); }
ColumnBrowserSettingsProvider* ColumnBrowserSettingsProvider::getInstance() { return columnBrowserProvider.get ([] { return new ColumnBrowserSettingsProvider(); }); }

ColumnBrowserPositionSettingsProvider::ColumnBrowserPositionSettingsProvider()
    : MultipleProfileSettingsProvider ("ColumnBrowserPosition", columnPositionCounter)
{
}
ColumnBrowserPositionSettingsProvider::~ColumnBrowserPositionSettingsProvider() { columnPositionProvider.forget (this); }
ColumnBrowserPositionSettingsProvider* ColumnBrowserPositionSettingsProvider::getInstance()
{
    return columnPositionProvider.get ([] { return new ColumnBrowserPositionSettingsProvider(); });
}

AlbumBrowserSettingsProvider::AlbumBrowserSettingsProvider() : MultipleProfileSettingsProvider ("AlbumBrowserOpenness", albumBrowserCounter) {}
AlbumBrowserSettingsProvider::~AlbumBrowserSettingsProvider() { albumBrowserProvider.forget (this); }
AlbumBrowserSettingsProvider* AlbumBrowserSettingsProvider::getInstance() { return albumBrowserProvider.get ([] { return new AlbumBrowserSettingsProvider(); }); }

void registerTrackPaneProfiles (settings::SettingsManager& manager)
{
    auto* tree = TreeViewSettingsProvider::getInstance();
    auto* column = ColumnBrowserSettingsProvider::getInstance();
    auto* position = ColumnBrowserPositionSettingsProvider::getInstance();
    auto* album = AlbumBrowserSettingsProvider::getInstance();

    // The order fixes the setting ids: the users' stored states depend on it.
    if (tree->getNumProperties() == 0)
    {
        const std::pair<const char*, const char*> trees[] = { { "ITunesCollection", opened }, { "ITunesPlaylist", opened },
                                                              { "Files", opened }, { "Cloud", opened }, { "Playlist", opened },
                                                              { "Music", closed }, { "History", opened } };
        for (const auto& [name, value] : trees)
            tree->addProfile (name, value);

        const char* const columnProfiles[] = { "ITunesCollection", "ITunesPlaylist", "Files", "Cloud", "Playlist",
                                               "SampleBanks", "Music", "AllRecordings", "History", "Prepare" };
        for (const auto* name : columnProfiles)
            column->addProfile (name, closed);
        for (const auto* name : columnProfiles)
            position->addProfile (name, "130");

        for (const auto* name : { "Playlist", "SampleBanks", "Music", "AllRecordings", "History", "Prepare" })
            album->addProfile (name, closed);
    }

    manager.registerProvider (*tree);
    manager.registerProvider (*column);
    manager.registerProvider (*position);
    manager.registerProvider (*album);
}

void unregisterTrackPaneProfiles (settings::SettingsManager& manager)
{
    manager.unregisterProvider (*TreeViewSettingsProvider::getInstance());
    manager.unregisterProvider (*ColumnBrowserSettingsProvider::getInstance());
    manager.unregisterProvider (*ColumnBrowserPositionSettingsProvider::getInstance());
    manager.unregisterProvider (*AlbumBrowserSettingsProvider::getInstance());
}

//==============================================================================
TracksContentEditor::TracksContentEditor (settings::SettingsManager& manager, AlbumFilterPipeline* albumStage,
                                          stuff::TableEditor* tableEditor)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), settingsManager (manager),
      table (tableEditor != nullptr ? tableEditor : new stuff::TableEditor())
{
    pipeline = new TracksFilterPipeline (&table->getHeader(), albumStage, &manager);

    // The track list's columns share the list's width: title, artist, BPM, key and time show
    // without a scroll in a window of any size, in the proportions of the profile's widths.
    table->getHeader().setStretchToFitActive (true);
    headerColumnsView = std::make_unique<stuff::TableHeaderColumnsView> (*table);
    headerColumnsSettings = std::make_unique<stuff::TableHeaderColumnsViewSettings> (*table, *headerColumnsView, nullptr, manager);
    headerColumnsView->columnsInput.connectTo (headerColumnsSettings->headerColumnsPort, true);
    headerColumnsSettings->profilePort.connectTo (profile->profileOutput, true);

    rowsTable->rowsInput.connectTo (pipeline->outputRowsPort, true);
    rowsTable->nodeInput.connectTo (profile->nodeInput, true);

    selectionFilter->rowsInput.connectTo (pipeline->inputRowsPort, true);
    selectionFilter->indicesInput.connectTo (table->selectedRowsPort, true);
    rowsPort.connectTo (selectionFilter->rowsOutput, true);
    uriFilter->rowsInput.connectTo (pipeline->inputRowsPort, true);
    uriFilter->indicesInput.connectTo (table->selectedRowsPort, true);

    albumBrowser = std::make_unique<AlbumBrowser>();
    columnBrowser = std::make_unique<stuff::ColumnNavigationBrowser>();
    columnBrowserSettings = std::make_unique<stuff::ColumnNavigationColumnsViewSettings> (*columnBrowser, *columnBrowser, manager);
    columnBrowser->columnsPort.connectTo (columnBrowserSettings->columnsViewPort, true);
    columnBrowserSettings->profilePort.connectTo (profile->profileOutput, true);
    resizerBar = std::make_unique<stuff::SubtleResizerBar> (&layout, 1, false);

    pipeline->columnBrowserOpenInput.setValue (false);
    pipeline->albumBrowserOpenInput.setValue (false);
    pipeline->albumBrowserAvailableInput.setValue (false);
    addPort (pipeline->columnBrowserOpenInput);
    addPort (pipeline->albumBrowserOpenInput);
    addPort (pipeline->albumBrowserAvailableInput);

    table->setTable (rowsTable.get());

    addChildComponent (*columnBrowser);
    addChildComponent (*albumBrowser);
    addAndMakeVisible (*table);
    addChildComponent (separator);
    addChildComponent (*resizerBar);

    updateLayoutItems();
    settingsManager.addListener (this);
    stuff::SelectionAnnouncements::addListener (this);
}

TracksContentEditor::~TracksContentEditor()
{
    stuff::SelectionAnnouncements::removeListener (this);
    settingsManager.removeListener (this);
    stopListening();
    removePort (pipeline->columnBrowserOpenInput);
    removePort (pipeline->albumBrowserOpenInput);
    removePort (pipeline->albumBrowserAvailableInput);
    rowsPort.disconnect();
    uriPort.disconnect();
    columnBrowser->setPipeline (nullptr);
    albumBrowser->setPipeline (nullptr);

    albumBrowser.reset();
    columnBrowserSettings.reset();
    columnBrowser.reset();
    headerColumnsSettings.reset();
    headerColumnsView.reset();
    table->setTable (nullptr);
    table.reset();
}

void TracksContentEditor::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
}

juce::String TracksContentEditor::currentProfile()
{
    return profile->profileOutput.getValue();
}

bool TracksContentEditor::isAlbumBrowserShown() const
{
    return pipeline->albumBrowserAvailableInput.getValue() && pipeline->albumBrowserOpenInput.getValue();
}

void TracksContentEditor::updateLayoutItems()
{
    layout.clearAllItems();
    layout.setItemLayout (0, -0.1, -0.4, -0.2);
    layout.setItemLayout (1, 1, 1, 1);
    int next = 2;

    if (isAlbumBrowserShown())
    {
        layout.setItemLayout (next++, albumBrowserHeight, albumBrowserHeight, albumBrowserHeight);
        layout.setItemLayout (next++, 1, 1, 1);
    }

    layout.setItemLayout (next, -0.2, -0.8, -0.6);
}

void TracksContentEditor::resized()
{
    const int width = getWidth(), height = getHeight();

    if (width <= 0 || height <= 0)
        return;

    if (pipeline->columnBrowserOpenInput.getValue())
    {
        const auto placeAll = [&]
        {
            std::vector<juce::Component*> items { columnBrowser.get(), resizerBar.get() };

            if (isAlbumBrowserShown())
            {
                items.push_back (albumBrowser.get());
                items.push_back (&separator);
            }

            items.push_back (table.get());
            layout.layOutComponents (items.data(), (int) items.size(), 0, 0, width, height, true, true);
        };

        placeAll();

        int id = 0;
        auto* positions = ColumnBrowserPositionSettingsProvider::getInstance();

        if (positions->findProfile (currentProfile(), id))
        {
            if (positionRestorePending)
            {
                layout.setItemPosition (1, settingsManager.getProperty (id).toString().getIntValue());
                placeAll();
                positionRestorePending = false;
            }
            else
            {
                settingsManager.setProperty (id, settings::PropertyValue (juce::String (layout.getItemCurrentPosition (1))));
            }
        }
    }
    else if (isAlbumBrowserShown())
    {
        albumBrowser->setBounds (0, 0, width, albumBrowserHeight);
        separator.setBounds (0, albumBrowser->getBottom() - 1, width, 1);
        table->setBounds (0, albumBrowser->getBottom(), width, height - albumBrowser->getBottom());
    }
    else
    {
        table->setBounds (getLocalBounds());
    }
}

void TracksContentEditor::portsChanged()
{
    if (hasChanged (&pipeline->columnBrowserOpenInput))
    {
        const bool open = pipeline->columnBrowserOpenInput.getValue();
        columnBrowser->setVisible (open);
        resizerBar->setVisible (open);
    }

    if (hasChanged (&pipeline->albumBrowserOpenInput) || hasChanged (&pipeline->albumBrowserAvailableInput))
    {
        const bool shown = isAlbumBrowserShown();
        albumBrowser->setVisible (shown);
        separator.setVisible (shown);
        updateLayoutItems();
    }

    resized();
}

bool TracksContentEditor::canEdit (stuff::Node* node)
{
    // Track lists (playlists, sample banks, history lists) are nodes of tracks too.
    if (dynamic_cast<TracksNode*> (node) == nullptr && dynamic_cast<TrackListNode*> (node) == nullptr)
        return false;

    core::Ref<stuff::NodeRows> rows (node->getRows().get());

    if (rows == nullptr || dynamic_cast<stuff::EmptyNodeRows*> (rows.get()) != nullptr)
        return false;

    stopListening();
    nodeRows = core::Ref<stuff::Rows> (rows.get());
    listenedTo = rows.get();
    listenedTo->addListener (this);

    clearSelections();
    profile->nodeInput.setValue (core::Ref<stuff::Node> (node));
    pipeline->setRows (nodeRows);
    columnBrowser->setPipeline (&pipeline->getColumnNavigationPipeline());
    columnBrowser->setRowHeight (textHeightOf (settingsManager));
    albumBrowser->setPipeline (pipeline->getAlbumFilterPipeline());
    uriPort.connectTo (uriFilter->uriOutput, true);
    positionRestorePending = true;
    return true;
}

void TracksContentEditor::detach()
{
    stopListening();
    profile->nodeInput.setValue (nullptr);
    uriPort.disconnect();
    table->clearSelection();
    table->getHeader().removeAllColumns();
    headerColumnsView->columnsInput.setValue (nullptr);
    columnBrowser->columnsPort.setValue (nullptr);
    pipeline->setRows (nullptr);
    columnBrowser->setPipeline (nullptr);
    albumBrowser->setPipeline (nullptr);
}

void TracksContentEditor::clearSelections()
{
    table->selectedRowsPort.setValue (lube::IndexSelection());
    table->cursorRowPort.setValue (lube::IndexSelection());
}

void TracksContentEditor::selectionAnnounced (stuff::NodeRows& rows, const lube::IdSelection& chosen)
{
    if (&rows != listenedTo)
        return;

    lube::IndexSelection nodeIndexes;
    rows.getIndexes (chosen, nodeIndexes);
    table->selectNodeRows (nodeIndexes);
}

void TracksContentEditor::addTableTo (vice::BrowsableContainer& container)
{
    container.addBrowsable (table.get());
}

void TracksContentEditor::browse (int step)
{
    table->browse (step);
}

void TracksContentEditor::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key == TracksSettingsProvider::textHeight && manager != nullptr)
        columnBrowser->setRowHeight (textHeightOf (*manager));
}

//==============================================================================
TracksHeaderComponent::TracksHeaderComponent (settings::SettingsManager& manager, const juce::Image& picture)
    : stuff::DefaultCollectionRepositoryNodeHeaderComponent (picture),
      pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), settingsManager (manager)
{
    searchColumnSettings = std::make_unique<stuff::SpotlightColumnSettings> (searchEditor, searchEditor.getMenuLauncher(), manager);
    searchColumnSettings->profilePort.connectTo (profile->profileOutput, true);
    searchEditor.columnsPort.connectTo (searchColumnSettings->columnsViewPort, true);
    addAndMakeVisible (searchEditor);
    layout.setMargins (5, 0);
    layout.setSpacing (5, 0);
    outputRows.setValue (nullptr);
    addPort (outputRows);
}

TracksHeaderComponent::~TracksHeaderComponent()
{
    removePort (outputRows);
    setFilterPipeline (nullptr);
}

juce::String TracksHeaderComponent::getProfileName()
{
    return profile->profileOutput.getValue();
}

void TracksHeaderComponent::lookAndFeelChanged()
{
    stuff::DefaultCollectionRepositoryNodeHeaderComponent::lookAndFeelChanged();

    if (columnToggle != nullptr)
        return;

    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
    {
        albumToggle = look->createArtworkFilterButton();
        columnToggle = look->createColumnFilterButton();
    }
    else
    {
        albumToggle = std::make_unique<juce::ToggleButton> ("ArtworkFilter");
        columnToggle = std::make_unique<juce::ToggleButton> ("ColumnFilter");
        albumToggle->setClickingTogglesState (true);
        columnToggle->setClickingTogglesState (true);
    }

    uploadsButton = createUploadsButton();

    for (auto* button : { albumToggle.get(), columnToggle.get(), uploadsButton.get() })
        if (button != nullptr)
        {
            addAndMakeVisible (*button);
            button->addListener (this);
        }

    albumToggle->setTooltip (juce::translate ("Album Browser"));
    columnToggle->setTooltip (juce::translate ("Column Browser"));

    if (uploadsButton != nullptr)
        uploadsButton->setTooltip (juce::translate ("Uploads"));

    albumToggle->setVisible (pipeline != nullptr && pipeline->albumBrowserAvailableInput.getValue());
    updateLayout();
}

void TracksHeaderComponent::updateLayout()
{
    layout.clear();
    layout.addFlexibleSpacer (1);

    if (uploadsButton != nullptr)
        layout.addItem (uploadsButton.get(), 110);
    if (columnToggle != nullptr)
        layout.addItem (columnToggle.get(), 26);
    if (albumToggle != nullptr && albumToggle->isVisible())
        layout.addItem (albumToggle.get(), 26);

    layout.addItem (&searchEditor, 200);
    resized();
}

void TracksHeaderComponent::resized()
{
    layout.layout ({ 0, 3, getWidth(), 18 });
}

juce::Rectangle<int> TracksHeaderComponent::getTextArea()
{
    const int x = uploadsButton != nullptr ? uploadsButton->getX() : searchEditor.getX();
    return { 4, 0, juce::jmax (0, x - 4), getHeight() };
}

bool TracksHeaderComponent::isPictureShown()
{
    const auto& picture = getPicture();
    if (! picture.isValid())
        return false;

    // Only when the centred picture ends left of the buttons: a narrow header shows none
    // rather than a picture under its buttons.
    const int x = uploadsButton != nullptr ? uploadsButton->getX() : searchEditor.getX();
    return (picture.getWidth() + getWidth()) / 2 < x;
}

void TracksHeaderComponent::paint (juce::Graphics& g)
{
    stuff::DefaultRepositoryNodeHeaderComponent::paint (g);

    if (isPictureShown())
        drawPicture (g);
}

bool TracksHeaderComponent::canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node)
{
    auto* content = editor != nullptr ? dynamic_cast<FilteredTracksEditor*> (editor->getContentEditor()) : nullptr;

    if (content == nullptr || node == nullptr)
        return false;

    setLookAndFeel (&editor->getLookAndFeel());
    profile->nodeInput.setValue (core::Ref<stuff::Node> (node));
    setFilterPipeline (&content->getFilterPipeline());
    browserEditor = editor;
    searchEditor.clearSearch();
    return stuff::DefaultCollectionRepositoryNodeHeaderComponent::canEdit (editor, node);
}

void TracksHeaderComponent::detach()
{
    stuff::DefaultCollectionRepositoryNodeHeaderComponent::detach();
    setFilterPipeline (nullptr);
    durations.reset();
    profile->nodeInput.setValue (nullptr);
    browserEditor = nullptr;
}

void TracksHeaderComponent::setFilterPipeline (TracksFilterPipeline* newPipeline)
{
    if (pipeline != nullptr)
    {
        if (albumToggle != nullptr)
            albumToggle->setVisible (false);

        disconnectSearch (*pipeline, outputRows);
    }

    pipeline = newPipeline;

    if (pipeline != nullptr)
    {
        const auto profileName = getProfileName();
        juce::String text;

        if (readProfile (settingsManager, *ColumnBrowserSettingsProvider::getInstance(), profileName, text))
            pipeline->columnBrowserOpenInput.setValue (text == opened);

        if (readProfile (settingsManager, *AlbumBrowserSettingsProvider::getInstance(), profileName, text))
            pipeline->albumBrowserOpenInput.setValue (text == opened);

        if (columnToggle != nullptr)
            columnToggle->setToggleState (pipeline->columnBrowserOpenInput.getValue(), juce::dontSendNotification);

        if (albumToggle != nullptr)
        {
            albumToggle->setToggleState (pipeline->albumBrowserOpenInput.getValue(), juce::dontSendNotification);
            albumToggle->setVisible (pipeline->albumBrowserAvailableInput.getValue());
        }

        connectSearch (*pipeline, searchEditor, outputRows);

        if (outputRows.getValue() != nullptr)
            updateText();
    }

    updateLayout();
}

void TracksHeaderComponent::buttonClicked (juce::Button* button)
{
    if (button == uploadsButton.get())
    {
        showUploadsPopup (button->getToggleState());
        return;
    }

    if (pipeline == nullptr)
        return;

    const bool state = button->getToggleState();

    if (button == columnToggle.get())
    {
        pipeline->columnBrowserOpenInput.setValue (state);
        writeProfile (settingsManager, *ColumnBrowserSettingsProvider::getInstance(), getProfileName(), state ? opened : closed);
    }
    else if (button == albumToggle.get())
    {
        pipeline->albumBrowserOpenInput.setValue (state);
        writeProfile (settingsManager, *AlbumBrowserSettingsProvider::getInstance(), getProfileName(), state ? opened : closed);
    }
}

void TracksHeaderComponent::portsChanged()
{
    if (hasChanged (&outputRows))
        updateText();
}

void TracksHeaderComponent::rowChanged (stuff::Rows* rows, stuff::Row* row, const lube::Id& property)
{
    stuff::DefaultCollectionRepositoryNodeHeaderComponent::rowChanged (rows, row, property);

    if (property == TrackPropertyIds::isSample)
        updateText();
}

juce::String TracksHeaderComponent::makeText (const juce::String& displayName, int n, int m, std::optional<double> duration)
{
    if (n == 0)
        return displayName;

    auto text = displayName + " (" + (n == 1 ? juce::translate ("one track") : juce::String (n) + " " + juce::translate ("tracks"));

    if (m != n)
    {
        text << ", ";

        if (m == 0)
            text << juce::translate ("no displayed tracks");
        else if (m == 1)
            text << juce::translate ("one displayed track");
        else
            text << juce::String (m) << " " << juce::translate ("displayed tracks");
    }

    text << ")";

    if (duration.has_value())
        text << " : " << vice::getDurationText (juce::RelativeTime (*duration));

    return text;
}

juce::String TracksHeaderComponent::makeHeaderText (stuff::Node* node, TracksFilterPipeline* pipeline, DurationSum* sums)
{
    if (node == nullptr)
        return {};

    const auto rows = node->getRows();
    const int n = rows != nullptr ? rows->getSize() : 0;
    const auto shown = pipeline != nullptr ? pipeline->outputRowsPort.getValue() : core::Ref<stuff::Rows>();
    const int m = shown != nullptr ? shown->getSize() : 0;
    std::optional<double> duration = 0.0;

    if (shown != nullptr)
        duration = sums != nullptr ? sums->get (shown) : std::optional<double> (DurationSum::sumNow (*shown));

    return makeText (node->getDisplayName(), n, m, duration);
}

void TracksHeaderComponent::connectSearch (TracksFilterPipeline& pipeline, stuff::AdvancedSpotlightEditor& search,
                                           pipes::Input<stuff::RowsPort>& output)
{
    pipeline.searchTextInput().connectTo (search.textPort, true);
    pipeline.searchPropertiesInput().connectTo (search.propertiesPort, true);
    output.connectTo (pipeline.outputRowsPort, true);
}

void TracksHeaderComponent::disconnectSearch (TracksFilterPipeline& pipeline, pipes::Input<stuff::RowsPort>& output)
{
    pipeline.searchTextInput().disconnect();
    pipeline.searchPropertiesInput().disconnect();
    output.disconnect();
    output.setValue (nullptr);
}

void TracksHeaderComponent::updateText()
{
    setText (makeHeaderText (getNode(), pipeline.get(), &durations));
}

//==============================================================================
bool SimpleTracksHeaderComponent::canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node)
{
    if (editor == nullptr || dynamic_cast<FilteredTracksEditor*> (editor->getContentEditor()) != nullptr)
        return false;

    setLookAndFeel (&editor->getLookAndFeel());
    return stuff::DefaultCollectionRepositoryNodeHeaderComponent::canEdit (editor, node);
}

void SimpleTracksHeaderComponent::detach()
{
    stuff::DefaultCollectionRepositoryNodeHeaderComponent::detach();
}

void SimpleTracksHeaderComponent::updateText()
{
    auto* node = getNode();

    if (node == nullptr)
    {
        setText ({});
        return;
    }

    const auto rows = node->getRows();
    const int n = rows != nullptr ? rows->getSize() : 0;

    if (n == 0)
    {
        setText (node->getDisplayName());
        return;
    }

    auto text = node->getDisplayName() + " (" + (n == 1 ? juce::translate ("one track") : juce::String (n))
                + (n == 1 ? juce::String() : " " + juce::translate ("tracks")) + ")";

    if (auto* list = dynamic_cast<TrackListTracks*> (rows.get()))
        if (list->getTotalDuration().inSeconds() >= 0.0)
            text << " : " << vice::getDurationText (list->getTotalDuration());

    setText (text);
}

} // namespace tracks
