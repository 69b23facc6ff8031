#pragma once

#include "stuff/Browser.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/RepositoryRoot.h"

#include <vector>

namespace tracks { class TrackListModel; }
namespace tracks_db { class CollectionDatabase; }

namespace vmod
{

/** Above the file browser's tree: a "Refresh" button that reads the folders again. Meant for a
    tree over the local files while the browser shows a folder. Message thread. */
class FileTracksTreeViewHeaderComponent : public stuff::RepositoryNodeTreeViewHeaderComponent,
                                          public juce::Button::Listener
{
public:
    FileTracksTreeViewHeaderComponent();
    ~FileTracksTreeViewHeaderComponent() override;

    int getPreferredHeight() override { return 25; }
    bool canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& browser) override;
    void detach() override { browser = nullptr; }

    void buttonClicked (juce::Button* button) override;
    void lookAndFeelChanged() override;
    void resized() override;

    juce::Button& getRefreshButton() const noexcept { return *refreshButton; }
    const core::Ref<stuff::Browser>& getBrowser() const noexcept { return browser; }

private:
    std::unique_ptr<juce::Button> refreshButton;
    core::Ref<stuff::Browser> browser;
};

/** Above the iTunes library's tree: the library file ("itunesLibraryFile") and a "Refresh"
    button. Meant for a tree under the iTunes root while the browser shows one of the iTunes
    nodes. Message thread. */
class ITracksTreeViewHeaderComponent : public stuff::RepositoryNodeTreeViewHeaderComponent,
                                       public juce::Button::Listener
{
public:
    ITracksTreeViewHeaderComponent();
    ~ITracksTreeViewHeaderComponent() override;

    int getPreferredHeight() override { return 25; }
    bool canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& browser) override;
    void detach() override;

    void buttonClicked (juce::Button* button) override;
    void lookAndFeelChanged() override;
    void resized() override;

    juce::Button& getRefreshButton() const noexcept { return *refreshButton; }
    /** The library file's editor; null when no settings store declares the setting. */
    juce::Component* getFileEditor() const noexcept { return fileEditor.get(); }
    const core::Ref<stuff::Browser>& getBrowser() const noexcept { return browser; }

private:
    std::unique_ptr<juce::Component> fileEditor;
    std::unique_ptr<juce::Button> refreshButton;
    core::Ref<stuff::Browser> browser;
};

/** Below the collection's tree: the "-> rekordbox" button, the look's "RkbExport" image button
    once a look is set, which exports the open collection as rekordbox XML (through its tutorial
    while "Show rkb export tuto" is on). Message thread. */
class CollectionTreeViewFooterComponent : public stuff::RepositoryNodeTreeViewFooterComponent,
                                          public juce::Button::Listener
{
public:
    CollectionTreeViewFooterComponent();
    ~CollectionTreeViewFooterComponent() override;

    int getPreferredHeight() override { return 25; }
    bool canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& browser) override;
    void detach() override {}

    void buttonClicked (juce::Button* button) override;
    void lookAndFeelChanged() override;
    void resized() override;

    juce::Button& getExportButton() const noexcept { return *exportButton; }

private:
    std::unique_ptr<juce::Button> exportButton;
};

/** Seeds a collection that this opening created with its eight ready-made smart lists under
    "Smartlists", in their fixed order and under their names in the interface language. An
    existing collection, one not registered or without a "Smartlists" folder gets nothing; a
    list that cannot be inserted is left out and the others are still made. Message thread. */
void createDefaultSmartPlaylists (const stuff::RepositoryRoot& collectionKey);

/** Inserts one smart list under the parent: the name set as it is (no renaming check), the
    rules text read into it, then its row inserted, which gives it its id. False when the rules
    cannot be read or the row not inserted. */
bool addDefaultSmartPlaylist (tracks_db::CollectionDatabase& database, tracks::TrackListModel* parent,
                              const juce::String& name, const juce::String& rules);

/** A ready-made smart list: its untranslated name and its rules text. */
struct DefaultSmartPlaylist
{
    const char* name;
    const char* rules;
};

/** The eight ready-made smart lists, in their creation order. */
const std::vector<DefaultSmartPlaylist>& getDefaultSmartPlaylists();

} // namespace vmod
