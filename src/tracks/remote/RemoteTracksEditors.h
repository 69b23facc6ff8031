#pragma once

#include "tracks/list/TracksContentEditor.h"
#include "tracks/remote/RemotePanels.h"
#include "tracks/remote/RemoteTracks.h"

#include "pipes/ComponentPortHolder.h"
#include "remote_media/Service.h"
#include "stuff/AdvancedSpotlightEditor.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/NodeFilters.h"
#include "stuff/RepositoryHeaders.h"
#include "stuff/RowsListener.h"
#include "stuff/RowsTable.h"
#include "stuff/SeparatorBar.h"
#include "stuff/TableEditor.h"
#include "vice/LayoutManager.h"

#include <memory>

namespace tracks
{

/** The pane of an online service's tracks: the table of the node's tracks through a filter
    pipeline without album stage or property filters; while a search is typed, the strip of
    search options above it; and for a SoundCloud node with nothing searched, the welcome panel
    in its place. When the service did the search itself (its rows hold the search text), the
    rows are not filtered again by the same text. Message thread only. Not copyable. */
class RemoteTracksContentEditor : public FilteredTracksEditor,
                                  public pipes::ComponentPortHolder,
                                  public stuff::RowsListener,
                                  public remote_media::AuthInfo::Listener
{
public:
    /** The table is owned; null makes a plain one. With the settings, the table's columns are
        the node's profile's ("Cloud"), as in the track lists' pane; without them it keeps the
        columns it is given. */
    explicit RemoteTracksContentEditor (stuff::TableEditor* table = nullptr, settings::SettingsManager* settings = nullptr);
    ~RemoteTracksContentEditor() override;

    juce::String getName() const override { return "RemoteTracksContentEditor"; }

    bool canEdit (stuff::Node* node) override;
    void detach() override;
    TracksFilterPipeline& getFilterPipeline() override { return *pipeline; }
    void resized() override;

    /** The welcome panel shows for a SoundCloud node with nothing searched and no options. */
    void updateWelcome();
    void clearSelections();

    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override { clearSelections(); }
    void rowsAdded (stuff::Rows*, const lube::IdSelection&) override { clearSelections(); }
    void authInfoChanged (remote_media::AuthInfo*) override { updateWelcome(); }

    stuff::TableEditor& getTable() const noexcept { return *table; }
    RemoteSearchOptions& getSearchOptions() noexcept { return searchOptions; }
    SoundcloudWelcomeComponent& getWelcome() noexcept { return welcome; }
    RemoteTracksNode* getNode() const noexcept { return node; }

protected:
    void portsChanged() override;

private:
    void stopListening();
    remote_media::AuthInfo* authOf (RemoteTracksNode* n) const;
    bool directoryHasSearch() const { return directory != nullptr && directory->getSearchText().isNotEmpty(); }

    core::Ref<TracksFilterPipeline> pipeline;
    core::Ref<stuff::Rows> nodeRows;
    stuff::NodeRows* listenedTo = nullptr;
    RemoteTracksNode* node = nullptr;
    RemoteDirectoryTracks* directory = nullptr;
    remote_media::AuthInfo* listenedAuth = nullptr;
    std::unique_ptr<stuff::TableEditor> table;
    core::Ref<stuff::RowsTable> rowsTable { new stuff::RowsTable() };
    core::Ref<stuff::NodeSettingsProfile> profile { new stuff::NodeSettingsProfile() };
    std::unique_ptr<stuff::TableHeaderColumnsView> headerColumnsView;
    std::unique_ptr<stuff::TableHeaderColumnsViewSettings> headerColumnsSettings;
    core::Ref<stuff::RowsIndexFilter> selectionFilter { new stuff::RowsIndexFilter() };
    core::Ref<stuff::UriIndexFilter> uriFilter { new stuff::UriIndexFilter() };
    SoundcloudWelcomeComponent welcome;
    RemoteSearchOptions searchOptions;
    stuff::SeparatorBar separator { false };
    bool watchingSearch = false;

    JUCE_DECLARE_NON_COPYABLE (RemoteTracksContentEditor)
};

/** The node header above a remote pane: the title with the track counts and the duration of
    the shown tracks, and a search field whose text reaches the pane's pipeline 2 seconds after
    the last keystroke. Its search text stays from one remote node to the next. */
class RemoteTracksHeaderComponent : public stuff::DefaultCollectionRepositoryNodeHeaderComponent,
                                    public pipes::ComponentPortHolder
{
public:
    static constexpr int searchDelayMilliseconds = 2000;

    explicit RemoteTracksHeaderComponent (const juce::Image& picture = {});
    ~RemoteTracksHeaderComponent() override;

    juce::String getName() const override { return "RemoteTracksHeaderComponent"; }

    bool canEdit (stuff::AtomicRepositoryEditor* editor, stuff::Node* node) override;
    void detach() override;
    juce::Rectangle<int> getTextArea() override;
    void updateText() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Follows the pipeline's output and feeds its search from the field; null lets go. */
    void setFilterPipeline (TracksFilterPipeline* pipeline);

    stuff::AdvancedSpotlightEditor& getSearchEditor() noexcept { return searchEditor; }

protected:
    void portsChanged() override;

private:
    void updateLayout();

    core::Ref<TracksFilterPipeline> pipeline;
    vice::HorizontalLayoutManager layout;
    stuff::AdvancedSpotlightEditor searchEditor { searchDelayMilliseconds };
    pipes::Input<stuff::RowsPort> outputRows;
};

/** The header above the tree of an online service: the login state ("Logged as: " and the
    user's name, or "Please, login."), the button that logs in or out, and the refresh button,
    which refreshes the node's parent (or the node) and keeps what was open open. */
class RemoteTracksTreeViewHeaderComponent : public stuff::RepositoryNodeTreeViewHeaderComponent,
                                            public juce::Button::Listener,
                                            public remote_media::AuthInfo::Listener
{
public:
    RemoteTracksTreeViewHeaderComponent();
    ~RemoteTracksTreeViewHeaderComponent() override;

    int getPreferredHeight() override { return 25; }
    bool canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& browser) override;
    void detach() override;

    void buttonClicked (juce::Button* button) override;
    void authInfoChanged (remote_media::AuthInfo* info) override;
    void showLoginState (bool loggedIn);

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label& getLabel() const noexcept { return *label; }
    juce::TextButton& getLoginButton() const noexcept { return *loginButton; }
    juce::Button& getRefreshButton() const noexcept { return *refreshButton; }

private:
    remote_media::AuthInfo* authOf() const;

    RemoteTracksNode* node = nullptr;
    std::unique_ptr<juce::TextButton> loginButton;
    std::unique_ptr<juce::Button> refreshButton;
    std::unique_ptr<juce::Label> label;
    core::Ref<stuff::Browser> browser;
    remote_media::AuthInfo* listenedAuth = nullptr;
};

} // namespace tracks
