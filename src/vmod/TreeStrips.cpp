#include "vmod/TreeStrips.h"

#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/SmartPlaylists.h"
#include "tracks-db/TrackListRecords.h"
#include "tracks/list/TrackListNode.h"

#include "itracks/ITunesNodes.h"
#include "itracks/ItracksSettingsProvider.h"
#include "settings/PropertyEditor.h"
#include "settings/SettingsManager.h"
#include "stuff/AtomicRepositoryEditor.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/TrackSourceNodes.h"
#include "tracks/files/LocalFiles.h"
#include "vmod/TrackMaintenanceCommands.h"

namespace vmod
{

namespace
{
/** The node at the root of the view's tree, as the browser finds it. */
core::Ref<stuff::Node> treeNodeOf (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& browser)
{
    if (view == nullptr || browser == nullptr)
        return {};
    const auto path = view->getTree().pathPort.getValue();
    return browser->resolvePath (path, false);
}

/** The look's refresh button, or a text button without a track look. */
std::unique_ptr<juce::Button> makeRefreshButton (juce::Component& owner)
{
    std::unique_ptr<juce::Button> button;
    if (auto* look = dynamic_cast<tracks::RepositoryLookAndFeel*> (&owner.getLookAndFeel()))
        button = look->createRefreshButton();
    if (button == nullptr)
        button = std::make_unique<juce::TextButton> ("Refresh");
    return button;
}

void replaceButton (juce::Component& owner, juce::Button::Listener& listener, std::unique_ptr<juce::Button>& button,
                    std::unique_ptr<juce::Button> replacement)
{
    if (replacement == nullptr)
        return;
    if (button != nullptr)
    {
        button->removeListener (&listener);
        owner.removeChildComponent (button.get());
    }
    button = std::move (replacement);
    owner.addAndMakeVisible (*button);
    button->addListener (&listener);
}

/** The top of an item centred in the height, to the nearest pixel (ties to even). */
int centredTop (int height, int itemHeight) { return juce::roundToInt ((height - itemHeight) / 2.0); }
} // namespace

//==============================================================================
FileTracksTreeViewHeaderComponent::FileTracksTreeViewHeaderComponent()
{
    replaceButton (*this, *this, refreshButton, std::make_unique<juce::TextButton> ("Refresh"));
}

FileTracksTreeViewHeaderComponent::~FileTracksTreeViewHeaderComponent()
{
    refreshButton->removeListener (this);
}

bool FileTracksTreeViewHeaderComponent::canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& newBrowser)
{
    const auto node = treeNodeOf (view, newBrowser);
    if (dynamic_cast<tracks::LocalTracksRootNode*> (node.get()) == nullptr
        || dynamic_cast<tracks::FileTracksNode*> (newBrowser->getCurrentNode().get()) == nullptr)
        return false;

    browser = newBrowser;
    setLookAndFeel (&view->getLookAndFeel());
    return true;
}

void FileTracksTreeViewHeaderComponent::buttonClicked (juce::Button* button)
{
    if (button == refreshButton.get() && browser != nullptr)
        stuff::RefreshBrowserCommand (browser).execute();
}

void FileTracksTreeViewHeaderComponent::lookAndFeelChanged()
{
    if (dynamic_cast<tracks::RepositoryLookAndFeel*> (&getLookAndFeel()) != nullptr)
        replaceButton (*this, *this, refreshButton, makeRefreshButton (*this));
    resized();
}

void FileTracksTreeViewHeaderComponent::resized()
{
    refreshButton->setBounds (getWidth() - 30, centredTop (getHeight(), 18), 25, 18);
}

//==============================================================================
ITracksTreeViewHeaderComponent::ITracksTreeViewHeaderComponent()
{
    auto* store = tracks_db::CollectionTracks::getFollowedSettings();
    const int key = itracks_settings::ItracksSettingsProvider::itunesLibraryFile;
    if (store != nullptr && store->hasProperty (key))
    {
        settings::FilePropertyEditor editor (juce::String(), settings::FilePropertyEditor::chooseFile, "*.xml",
                                            juce::translate ("Browse"));
        fileEditor = editor.createComponent (store->getProperty (key));
        if (fileEditor != nullptr)
            addAndMakeVisible (*fileEditor);
    }

    replaceButton (*this, *this, refreshButton, std::make_unique<juce::TextButton> ("Refresh"));
}

ITracksTreeViewHeaderComponent::~ITracksTreeViewHeaderComponent()
{
    refreshButton->removeListener (this);
    setLookAndFeel (nullptr);
}

bool ITracksTreeViewHeaderComponent::canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& newBrowser)
{
    const auto node = treeNodeOf (view, newBrowser);
    if (dynamic_cast<itracks::ITunesRootNode*> (node.get()) == nullptr)
        return false;

    auto* current = newBrowser->getCurrentNode().get();
    if (dynamic_cast<itracks::ITunesCollectionContentNode*> (current) == nullptr
        && dynamic_cast<itracks::ITunesRootNode*> (current) == nullptr
        && dynamic_cast<itracks::ITunesPlaylistNode*> (current) == nullptr
        && dynamic_cast<itracks::ITunesPlaylistsRootNode*> (current) == nullptr)
        return false;

    browser = newBrowser;
    setLookAndFeel (&view->getLookAndFeel());
    return true;
}

void ITracksTreeViewHeaderComponent::detach()
{
    browser = nullptr;
    setLookAndFeel (nullptr);
}

void ITracksTreeViewHeaderComponent::buttonClicked (juce::Button* button)
{
    if (button == refreshButton.get() && browser != nullptr)
        stuff::RefreshBrowserCommand (browser).execute();
}

void ITracksTreeViewHeaderComponent::lookAndFeelChanged()
{
    if (dynamic_cast<tracks::RepositoryLookAndFeel*> (&getLookAndFeel()) != nullptr)
        replaceButton (*this, *this, refreshButton, makeRefreshButton (*this));
    resized();
}

void ITracksTreeViewHeaderComponent::resized()
{
    const int y = centredTop (getHeight(), 18);
    if (fileEditor != nullptr)
        fileEditor->setBounds (1, y, getWidth() - 46, 18);
    refreshButton->setBounds (getWidth() - 30, y, 25, 18);
}

//==============================================================================
CollectionTreeViewFooterComponent::CollectionTreeViewFooterComponent()
{
    replaceButton (*this, *this, exportButton, std::make_unique<juce::TextButton> ("-> rekordbox"));
}

CollectionTreeViewFooterComponent::~CollectionTreeViewFooterComponent()
{
    exportButton->removeListener (this);
}

bool CollectionTreeViewFooterComponent::canEdit (stuff::AtomicRepositoryEditor* view, const core::Ref<stuff::Browser>& browser)
{
    if (dynamic_cast<tracks_db::CollectionNode*> (treeNodeOf (view, browser).get()) == nullptr)
        return false;

    setLookAndFeel (&view->getLookAndFeel());
    return true;
}

void CollectionTreeViewFooterComponent::buttonClicked (juce::Button* button)
{
    if (button == exportButton.get())
        RkbSyncCommand().execute();
}

void CollectionTreeViewFooterComponent::lookAndFeelChanged()
{
    if (auto* look = dynamic_cast<tracks::RepositoryLookAndFeel*> (&getLookAndFeel()))
        replaceButton (*this, *this, exportButton, look->createRkbExportButton (false));
    resized();
}

void CollectionTreeViewFooterComponent::resized()
{
    exportButton->setBounds (5, centredTop (getHeight(), 16), 81, 16);
}

const std::vector<DefaultSmartPlaylist>& getDefaultSmartPlaylists()
{
    static const std::vector<DefaultSmartPlaylist> lists {
        { "Top 50 Best Rated", "ALL;ON;ON;ratingDesc;ON;50;LTR;" },
        { "115-135 BPM", "ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;" },
        { "Low Quality", "ANY;ON;OFF;titleAsc;OFF;25;LTR;quality,9,BG,UN;quality,9,PO,UN;" },
        { "Top 50 Most Played", "ALL;ON;ON;playCountDesc;ON;50;LTR;" },
        { "Recently Played", "ALL;ON;ON;lastPlayedDesc;ON;50;LTR;" },
        { "Recently Added", "ALL;ON;ON;importDateDesc;ON;50;LTR;" },
        { "No Artwork", "ALL;ON;OFF;titleAsc;OFF;25;LTR;artwork,28,\"\",\"\";" },
        { "Not Analyzed", "ANY;ON;OFF;titleAsc;OFF;25;LTR;analysisStatus,9,MI,MI;analysisStatus,9,CR,MI;" },
    };
    return lists;
}

bool addDefaultSmartPlaylist (tracks_db::CollectionDatabase& database, tracks::TrackListModel* parent,
                              const juce::String& name, const juce::String& rules)
{
    core::Ref<tracks_db::SmartPlaylistModel> model (new tracks_db::SmartPlaylistModel (&database, parent));
    model->setName (name, false);
    if (! model->parseRules (rules))
        return false;

    tracks_db::SmartPlaylistRecord record (*model);
    if (! database.getSmartPlaylistsTable().insert (record))
        return false;

    model->setStored (true);
    return true;
}

void createDefaultSmartPlaylists (const stuff::RepositoryRoot& collectionKey)
{
    auto repository = stuff::findRepository (collectionKey, false);
    auto* collection = dynamic_cast<tracks_db::CollectionRepository*> (repository.get());
    if (collection == nullptr || ! collection->isNewCollection())
        return;

    auto root = collection->getRootNode();
    auto smartlists = root != nullptr ? root->getChild ("Smartlists") : core::Ref<stuff::Node>();
    auto* folder = dynamic_cast<tracks::TrackListNode*> (smartlists.get());
    if (folder == nullptr || folder->getModel() == nullptr)
        return;

    for (const auto& list : getDefaultSmartPlaylists())
        addDefaultSmartPlaylist (collection->getDatabase(), folder->getModel().get(),
                                 juce::translate (list.name), list.rules);
}

} // namespace vmod
