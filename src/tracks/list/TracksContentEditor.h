#pragma once

#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "settings/SettingsListener.h"
#include "stuff/AdvancedSpotlightEditor.h"
#include "stuff/ColumnNavigationBrowser.h"
#include "stuff/ColumnsViewSettings.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/NodeFilters.h"
#include "stuff/RepositoryHeaders.h"
#include "stuff/RepositoryLookAndFeel.h"
#include "stuff/RowsListener.h"
#include "stuff/RowsTable.h"
#include "stuff/SelectionAnnouncements.h"
#include "stuff/SeparatorBar.h"
#include "stuff/TableEditor.h"
#include "stuff/TableHeaderColumnsView.h"
#include "tracks/album/AlbumBrowser.h"
#include "tracks/list/DurationSum.h"
#include "tracks/list/TracksFilterPipeline.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace settings
{
class SettingsManager;
}

namespace vice
{
class BrowsableContainer;
}

namespace tracks
{

//==============================================================================
/** The per-profile state of the track pane, one text setting per profile: "Opened" or
    "Closed", or the column browser's split position in pixels. Each is made on first use
    under a lock and deleted at shutdown. The order in which profiles are added fixes their
    setting ids. */
class TreeViewSettingsProvider : public stuff::MultipleProfileSettingsProvider, public juce::DeletedAtShutdown
{
public:
    static constexpr std::uint32_t firstId = 0xdd77aa44;
    ~TreeViewSettingsProvider() override;
    static TreeViewSettingsProvider* getInstance();

private:
    TreeViewSettingsProvider();
};

class ColumnBrowserSettingsProvider : public stuff::MultipleProfileSettingsProvider, public juce::DeletedAtShutdown
{
public:
    static constexpr std::uint32_t firstId = 0xdd77bb44;
    ~ColumnBrowserSettingsProvider() override;
    static ColumnBrowserSettingsProvider* getInstance();

private:
    ColumnBrowserSettingsProvider();
};

class ColumnBrowserPositionSettingsProvider : public stuff::MultipleProfileSettingsProvider, public juce::DeletedAtShutdown
{
public:
    static constexpr std::uint32_t firstId = 0xdd77cc44;
    ~ColumnBrowserPositionSettingsProvider() override;
    static ColumnBrowserPositionSettingsProvider* getInstance();

private:
    ColumnBrowserPositionSettingsProvider();
};

class AlbumBrowserSettingsProvider : public stuff::MultipleProfileSettingsProvider, public juce::DeletedAtShutdown
{
public:
    static constexpr std::uint32_t firstId = 0xdd77dd44;
    ~AlbumBrowserSettingsProvider() override;
    static AlbumBrowserSettingsProvider* getInstance();

private:
    AlbumBrowserSettingsProvider();
};

/** The profiles of the four providers with their defaults, in the order that fixes their
    setting ids, each provider then registered with the settings manager. The collection's
    panel calls it once at start-up. */
void registerTrackPaneProfiles (settings::SettingsManager& manager);
void unregisterTrackPaneProfiles (settings::SettingsManager& manager);

//==============================================================================
/** A content editor of the collection's tracks that answers its filter pipeline. */
class FilteredTracksEditor : public stuff::RepositoryNodeContentEditor
{
public:
    virtual TracksFilterPipeline& getFilterPipeline() = 0;
};

/** The pane of a list of tracks: the table through the tracks filter pipeline, the column
    browser above it (with a resizer bar under it) and the album browser strip, each shown as
    the pipeline's inputs say. The split position is stored per profile while the column
    browser is open and restored on the first layout after a node is taken. Adding or
    removing rows of the shown list clears the table's selection; rows announced for the
    shown list (an import's new tracks) become the selection. Message thread only. */
class TracksContentEditor : public FilteredTracksEditor,
                            public pipes::ComponentPortHolder,
                            public stuff::RowsListener,
                            public stuff::SelectionAnnouncements::Listener,
                            public settings::SettingsListener
{
public:
    static constexpr int albumBrowserHeight = 161;

    /** albumStage: owned by the pipeline from now on (or null); table: owned from now on, a new
        plain table editor when null. */
    TracksContentEditor (settings::SettingsManager& manager, AlbumFilterPipeline* albumStage = nullptr,
                         stuff::TableEditor* table = nullptr);
    ~TracksContentEditor() override;

    juce::String getName() const override { return "TracksContentEditor"; }

    bool canEdit (stuff::Node* node) override;
    void detach() override;
    TracksFilterPipeline& getFilterPipeline() override { return *pipeline; }

    void resized() override;

    /** The table becomes a page of the container. */
    void addTableTo (vice::BrowsableContainer& container);
    /** A controller's browse step, handed to the table. */
    void browse (int step);
    /** Empty selections on the table's selected-rows and cursor-row ports. */
    void clearSelections();

    stuff::TableEditor& getTable() const noexcept { return *table; }
    stuff::ColumnNavigationBrowser& getColumnBrowser() const noexcept { return *columnBrowser; }
    AlbumBrowser& getAlbumBrowser() const noexcept { return *albumBrowser; }
    stuff::SubtleResizerBar& getResizerBar() const noexcept { return *resizerBar; }
    juce::StretchableLayoutManager& getLayout() noexcept { return layout; }
    bool isAlbumBrowserShown() const;

    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override { clearSelections(); }
    void rowsAdded (stuff::Rows*, const lube::IdSelection&) override { clearSelections(); }
    void selectionAnnounced (stuff::NodeRows& rows, const lube::IdSelection& chosen) override;
    void settingChanged (settings::SettingsManager* manager, int key) override;

protected:
    void portsChanged() override;

private:
    void updateLayoutItems();
    void stopListening();
    juce::String currentProfile();

    settings::SettingsManager& settingsManager;
    core::Ref<TracksFilterPipeline> pipeline;
    core::Ref<stuff::Rows> nodeRows;
    stuff::NodeRows* listenedTo = nullptr;
    std::unique_ptr<stuff::TableEditor> table;
    core::Ref<stuff::NodeSettingsProfile> profile { new stuff::NodeSettingsProfile() };
    std::unique_ptr<stuff::TableHeaderColumnsView> headerColumnsView;
    std::unique_ptr<stuff::TableHeaderColumnsViewSettings> headerColumnsSettings;
    core::Ref<stuff::RowsTable> rowsTable { new stuff::RowsTable() };
    core::Ref<stuff::RowsIndexFilter> selectionFilter { new stuff::RowsIndexFilter() };
    core::Ref<stuff::UriIndexFilter> uriFilter { new stuff::UriIndexFilter() };
    juce::StretchableLayoutManager layout;
    std::unique_ptr<AlbumBrowser> albumBrowser;
    stuff::SeparatorBar separator { false };
    std::unique_ptr<stuff::ColumnNavigationBrowser> columnBrowser;
    std::unique_ptr<stuff::ColumnNavigationColumnsViewSettings> columnBrowserSettings;
    std::unique_ptr<stuff::SubtleResizerBar> resizerBar;
    bool positionRestorePending = false;

    JUCE_DECLARE_NON_COPYABLE (TracksContentEditor)
};

//==============================================================================
/** The header above a filtered track list: the list's name with its counts and duration, the
    uploads button, the column and album browser toggles and the search field. The toggles
    follow and store the per-profile open states. The uploads button and its pop-up are the
    collection's (abstract here). Message thread only. */
class TracksHeaderComponent : public stuff::DefaultCollectionRepositoryNodeHeaderComponent,
                              public juce::Button::Listener,
                              public pipes::ComponentPortHolder
{
public:
    explicit TracksHeaderComponent (settings::SettingsManager& manager, const juce::Image& picture = {});
    ~TracksHeaderComponent() override;

    juce::String getName() const override { return "TracksHeaderComponent"; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node) override;
    void detach() override;
    juce::Rectangle<int> getTextArea() override;
    void updateText() override;
    /** Whether paint draws the picture: only when, centred, it ends left of the uploads
        button. */
    bool isPictureShown();

    virtual void setFilterPipeline (TracksFilterPipeline* pipeline);
    virtual void showUploadsPopup (bool show) = 0;
    virtual std::unique_ptr<juce::Button> createUploadsButton() = 0;

    void buttonClicked (juce::Button* button) override;
    void rowChanged (stuff::Rows* rows, stuff::Row* row, const lube::Id& property) override;

    /** The header's text from its parts: the words localised, the numbers plain. n counts the
        node's rows, m the rows shown; duration in seconds (of the shown rows), left out while
        it is not known. */
    static juce::String makeText (const juce::String& displayName, int n, int m, std::optional<double> duration);
    /** The header's text for the node (none: empty) and the rows the pipeline shows (none:
        no rows shown). Their duration comes from sums when given (and is left out until it is
        known), else it is summed at once. */
    static juce::String makeHeaderText (stuff::Node* node, TracksFilterPipeline* pipeline, DurationSum* sums = nullptr);
    /** Feeds the pipeline's search from the field and has output follow the pipeline's rows. */
    static void connectSearch (TracksFilterPipeline& pipeline, stuff::AdvancedSpotlightEditor& search,
                               pipes::Input<stuff::RowsPort>& output);
    /** Lets go of what connectSearch joined; output holds no rows afterwards. */
    static void disconnectSearch (TracksFilterPipeline& pipeline, pipes::Input<stuff::RowsPort>& output);

    TracksFilterPipeline* getFilterPipelineFollowed() const noexcept { return pipeline.get(); }
    juce::Button* getColumnBrowserToggle() const noexcept { return columnToggle.get(); }
    juce::Button* getAlbumBrowserToggle() const noexcept { return albumToggle.get(); }
    juce::Button* getUploadsButton() const noexcept { return uploadsButton.get(); }
    stuff::AdvancedSpotlightEditor& getSearchEditor() noexcept { return searchEditor; }
    juce::String getProfileName();

protected:
    void portsChanged() override;
    void updateLayout();
    /** The rows' duration in seconds as the header's sums know it: empty while a long list is
        summed away from the window; its arrival makes the text again. */
    std::optional<double> findDuration (const core::Ref<stuff::Rows>& rows) { return durations.get (rows); }

private:
    settings::SettingsManager& settingsManager;
    core::Ref<TracksFilterPipeline> pipeline;
    std::unique_ptr<juce::Button> columnToggle, albumToggle, uploadsButton;
    stuff::AdvancedSpotlightEditor searchEditor { 500 };
    core::Ref<stuff::NodeSettingsProfile> profile { new stuff::NodeSettingsProfile() };
    std::unique_ptr<stuff::SpotlightColumnSettings> searchColumnSettings;
    vice::HorizontalLayoutManager layout;
    stuff::AtomicRepositoryEditor* browserEditor = nullptr;
    pipes::Input<stuff::RowsPort> outputRows;
    DurationSum durations { [this] { updateText(); } };

    JUCE_DECLARE_NON_COPYABLE (TracksHeaderComponent)
};

/** The header of the other track nodes: name, count and, for an ordered list, its total
    duration. Never beside a filtered tracks editor. */
class SimpleTracksHeaderComponent : public stuff::DefaultCollectionRepositoryNodeHeaderComponent
{
public:
    using stuff::DefaultCollectionRepositoryNodeHeaderComponent::DefaultCollectionRepositoryNodeHeaderComponent;

    bool canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node) override;
    void detach() override;
    void updateText() override;
};

} // namespace tracks
