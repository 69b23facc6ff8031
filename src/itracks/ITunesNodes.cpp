#include "itracks/ITunesNodes.h"

#include "itracks/ITunesRepository.h"
#include "itracks/ITunesTracks.h"

#include "stuff/RepositoryRegistry.h"
#include "stuff/SkinManager.h"

#include <mutex>

namespace itracks
{

namespace
{
std::unique_ptr<juce::Drawable> drawableOf (const char* path, const char* colour)
{
    const juce::String svg = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
                                           "<path fill=\"") + colour + "\" fill-rule=\"evenodd\" d=\"" + path + "\"/></svg>";
    // Our own text, parsed by JUCE's XML reader.
    if (const auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

// A note, a stack of lines, a list with a gear, a list, a folder.
constexpr const char* libraryShape = "M6 2l8-1.5v10a2.5 2 0 1 1-1.5-1.8V4.2L7.5 5.2v7.3A2.5 2 0 1 1 6 10.7z";
constexpr const char* playlistsShape = "M2 3h12v2H2z M2 7h12v2H2z M2 11h12v2H2z";
constexpr const char* smartShape = "M2 3h8v2H2z M2 7h6v2H2z M2 11h5v2H2z M12 8.5a2.5 2.5 0 1 0 .01 0z M11 6h2v1.5h-2z M11 13.5h2V15h-2z";
constexpr const char* playlistShape = "M2 3h9v2H2z M2 7h9v2H2z M2 11h6v2H2z M12 6l3 3-3 3z";
constexpr const char* folderShape = "M1 3h5l1.5 1.5H15V13H1z";

pipes::RefCountedDrawable* wrap (std::unique_ptr<juce::Drawable> drawable)
{
    return drawable != nullptr ? new pipes::RefCountedDrawable (std::move (drawable)) : nullptr;
}

/** One of the four pairs of dock images: "Music", "Playlists" and folders, a playlist named
    "Music", every other playlist; drawn once. */
juce::Image dockImage (int pair, bool second)
{
    static std::mutex lock;
    static juce::Image images[4][2];
    std::lock_guard<std::mutex> guard (lock);
    auto& image = images[pair][second ? 1 : 0];

    if (image.isNull())
    {
        static const char* shapes[] = { libraryShape, playlistsShape, libraryShape, playlistShape };
        static const char* colours[4][2] = { { "#b0b0b0", "#ffffff" }, { "#b0b0b0", "#ffffff" }, { "#8fb0d8", "#d8e8ff" }, { "#8fb0d8", "#d8e8ff" } };
        image = juce::Image (juce::Image::ARGB, 16, 16, true);
        juce::Graphics g (image);
        if (auto drawable = drawableOf (shapes[pair], colours[pair][second ? 1 : 0]))
            drawable->drawWithin (g, { 0.0f, 0.0f, 16.0f, 16.0f }, juce::RectanglePlacement::centred, 1.0f);
    }

    return image;
}
} // namespace

//==============================================================================
ITunesNode::ITunesNode (stuff::Repository* repository, const juce::String& name, lube::Id id, ITunesLibraryProxy* p)
    : TracksNode (repository, name, id), proxy (p)
{
}

void ITunesNode::setDockImages (int pair)
{
    firstImage = dockImage (pair, false);
    secondImage = dockImage (pair, true);
}

//==============================================================================
ITunesRootNode::ITunesRootNode (stuff::Repository* repository, const juce::String& name, ITunesLibraryProxy* p)
    : ITunesNode (repository, name, lube::Id (1), p)
{
    setCanHaveChildren (true);
    setIcon (0, IconPlaylistItem::makeLibraryIcon());
    setDockImages (0);
}

bool ITunesRootNode::appendToPath (stuff::Path& path) const
{
    path.setAnchor (stuff::Path::absolute);
    return false;
}

void ITunesRootNode::populate()
{
    auto* music = new ITunesCollectionContentNode (getRepository(), proxy);
    addChild (core::Ref<stuff::Node> (music), false);
    addChild (core::Ref<stuff::Node> (new ITunesPlaylistsRootNode (getRepository(), proxy)), false);

    if (proxy != nullptr)
    {
        proxy->setMusicList (music->getMusicList());
        proxy->readPlaylistTree();
    }
}

juce::Component* ITunesRootNode::createContentEditor() { return new ITunesRootNodeEditor (*this); }

bool ITunesRootNode::isContentEditorOf (juce::Component* editor) const { return dynamic_cast<ITunesRootNodeEditor*> (editor) != nullptr; }

//==============================================================================
ITunesCollectionContentNode::ITunesCollectionContentNode (stuff::Repository* repository, ITunesLibraryProxy* p)
    : ITunesNode (repository, "Music", lube::Id (2), p)
{
    setCanHaveChildren (false);
    setIcon (0, IconPlaylistItem::makeLibraryIcon());
    setDockImages (0);
    musicList = core::Ref<ITunesCollectionTracks> (new ITunesCollectionTracks (this));
}

stuff::NodeRows* ITunesCollectionContentNode::createRows()
{
    // The full read, once per proxy, fills the list when it ends.
    if (proxy != nullptr)
        proxy->load (nullptr);

    return musicList.get();
}

//==============================================================================
ITunesPlaylistsRootNode::ITunesPlaylistsRootNode (stuff::Repository* repository, ITunesLibraryProxy* p)
    : ITunesNode (repository, "Playlists", lube::Id (3), p)
{
    setCanHaveChildren (true);
    setIcon (0, IconPlaylistItem::makePlaylistsIcon());
    setDockImages (1);
}

void ITunesPlaylistsRootNode::populate()
{
    if (proxy != nullptr)
        ITunesPlaylistBaseNode::addPlaylistNodes (*this, proxy->getRootPlaylists (false), proxy);
}

//==============================================================================
ITunesPlaylistBaseNode::ITunesPlaylistBaseNode (stuff::Repository* repository, const core::Ref<ITunesPlaylistModel>& model, ITunesLibraryProxy* p)
    : ITunesNode (repository, model->name, lube::Id (static_cast<std::uint64_t> (model->playlistId)), p), playlist (model)
{
}

void ITunesPlaylistBaseNode::addPlaylistNodes (stuff::Node& parent, const std::vector<core::Ref<ITunesPlaylistModel>>& playlists,
                                               ITunesLibraryProxy* proxy)
{
    // The same rule as stuff::Node::makeUniqueChildName, on the models, so that the names the
    // tree shows are those the models keep.
    for (const auto& model : withUniqueNames (playlists))
    {
        stuff::Node* node = model->folder ? static_cast<stuff::Node*> (new ITunesPlaylistFolderNode (parent.getRepository(), model, proxy))
                                          : new ITunesPlaylistNode (parent.getRepository(), model, proxy);
        parent.addChild (core::Ref<stuff::Node> (node), false);
    }
}

ITunesPlaylistNode::ITunesPlaylistNode (stuff::Repository* repository, const core::Ref<ITunesPlaylistModel>& model, ITunesLibraryProxy* p)
    : ITunesPlaylistBaseNode (repository, model, p)
{
    setCanHaveChildren (false);
    setIcon (0, IconPlaylistItem::getInstance()->make (model->smart ? IconPlaylistItem::smart : IconPlaylistItem::playlist));
    setDockImages (model->name == "Music" ? 2 : 3);
}

namespace
{
/** Appends the playlist's entries, read by the full read, to the rows made before it. The
    load runs it (or drops it) before it returns, while the rows are being made: it holds no
    reference, which would free rows that nobody holds yet. */
class PlaylistTracksUpdater final : public ITunesLibraryProxy::Updater
{
public:
    explicit PlaylistTracksUpdater (ITunesPlaylistTracks& tracks) : rows (tracks) {}

    void run() override
    {
        rows.fill();
        rows.notifyRowsChanged();
    }

private:
    ITunesPlaylistTracks& rows;
};
} // namespace

stuff::NodeRows* ITunesPlaylistNode::createRows()
{
    // Filled from the model at once (empty before the full read); a full read that runs now
    // appends the entries it reads when it ends.
    auto* rows = new ITunesPlaylistTracks (this, playlist);

    if (proxy != nullptr && ! proxy->isLoading())
        proxy->load (std::make_unique<PlaylistTracksUpdater> (*rows));

    return rows;
}

ITunesPlaylistFolderNode::ITunesPlaylistFolderNode (stuff::Repository* repository, const core::Ref<ITunesPlaylistModel>& model, ITunesLibraryProxy* p)
    : ITunesPlaylistBaseNode (repository, model, p)
{
    setCanHaveChildren (true);
    setIcon (0, IconPlaylistItem::getInstance()->make (IconPlaylistItem::folder));
    setDockImages (1);
}

void ITunesPlaylistFolderNode::populate() { addPlaylistNodes (*this, playlist->getChildren (false), proxy); }

//==============================================================================
namespace
{
std::mutex iconLock;
IconPlaylistItem* iconInstance = nullptr;
} // namespace

IconPlaylistItem::IconPlaylistItem()
{
    images[smart] = drawableOf (smartShape, "#c080e0");
    images[playlist] = drawableOf (playlistShape, "#a0a0a0");
    images[folder] = drawableOf (folderShape, "#d0b060");
}

IconPlaylistItem::~IconPlaylistItem()
{
    std::lock_guard<std::mutex> guard (iconLock);
    if (iconInstance == this)
        iconInstance = nullptr;
}

IconPlaylistItem* IconPlaylistItem::getInstance()
{
    std::lock_guard<std::mutex> guard (iconLock);
    if (iconInstance == nullptr)
        iconInstance = new IconPlaylistItem();
    return iconInstance;
}

pipes::RefCountedDrawable* IconPlaylistItem::make (Kind kind) const
{
    const auto& image = images[kind];
    return image != nullptr ? wrap (image->createCopy()) : nullptr;
}

pipes::RefCountedDrawable* IconPlaylistItem::makeLibraryIcon() { return wrap (drawableOf (libraryShape, "#b0b0b0")); }
pipes::RefCountedDrawable* IconPlaylistItem::makePlaylistsIcon() { return wrap (drawableOf (playlistsShape, "#b0b0b0")); }

//==============================================================================
ReloadCommand::ReloadCommand (const core::Ref<stuff::Browser>& browserToUse, stuff::Repository* repositoryToReload)
    : BrowserCommand (browserToUse), repository (repositoryToReload)
{
}

std::unique_ptr<lube::CommandResult> ReloadCommand::execute()
{
    core::Ref<stuff::Repository> found;
    auto* target = repository;

    if (target == nullptr)
    {
        found = stuff::findRepository ({ "itunes-tracks", {} }, true);
        target = found.get();
    }

    if (target != nullptr)
    {
        if (auto* itunes = dynamic_cast<ITunesRepository*> (target))
            if (auto* proxy = itunes->getProxy())
                proxy->forgetTracks();

        if (const auto root = target->getRootNode())
        {
            root->refresh();
            root->loadChildren();
        }
    }

    return std::make_unique<lube::Status> (0, "OK");
}

//==============================================================================
ITunesRootNodeEditor::TitleBar::TitleBar (ITunesRootNode& node) : repository (node.getRepository())
{
    if (auto* skins = stuff::SkinManager::getInstance())
        reloadButton = skins->createRefreshButton();
    if (reloadButton == nullptr)
        reloadButton = std::make_unique<juce::TextButton> ("DefaultRefreshButton", "R");

    reloadButton->setTooltip (juce::translate ("Reload"));
    reloadButton->addListener (this);
    addAndMakeVisible (*reloadButton);
    getTitleBar().getLabel().setText (node.getDisplayName(), juce::dontSendNotification);
}

ITunesRootNodeEditor::TitleBar::~TitleBar() { reloadButton->removeListener (this); }

void ITunesRootNodeEditor::TitleBar::resized()
{
    DefaultNodeTitleBar::resized();
    const auto& label = getTitleBar().getLabel();
    const auto textEnd = getTitleBar().getX() + label.getX() + getTitleBar().getTitleWidth();
    reloadButton->setBounds (textEnd + 20, 4, 31, 20);
    reloadButton->toFront (false);
}

void ITunesRootNodeEditor::TitleBar::buttonClicked (juce::Button*)
{
    // The button may go with the tree it reloads: nothing of this is used afterwards.
    ReloadCommand (nullptr, repository).execute();
}

ITunesRootNodeEditor::ITunesRootNodeEditor (ITunesRootNode& node) : titleBar (node) { addAndMakeVisible (titleBar); }

void ITunesRootNodeEditor::resized() { titleBar.setBounds (0, 0, getWidth(), stuff::DefaultNodeTitleBar::height); }

//==============================================================================
ITunesRootContentPane::~ITunesRootContentPane() = default;

bool ITunesRootContentPane::canEdit (stuff::Node* node)
{
    auto* root = dynamic_cast<ITunesRootNode*> (node);
    if (root == nullptr)
        return false;

    if (editor == nullptr || shown != root || ! root->isContentEditorOf (editor.get()))
    {
        retireEditor();
        editor.reset (root->createContentEditor());
        shown = root;
        if (editor != nullptr)
            addAndMakeVisible (*editor);
        resized();
    }
    return true;
}

void ITunesRootContentPane::retireEditor()
{
    if (editor == nullptr)
        return;
    removeChildComponent (editor.get());
    // Its button may be the one whose click brought the new root: deleted after that click.
    auto* retired = editor.release();
    juce::MessageManager::callAsync ([retired] { delete retired; });
}

void ITunesRootContentPane::resized()
{
    if (editor != nullptr)
        editor->setBounds (getLocalBounds());
}

} // namespace itracks
