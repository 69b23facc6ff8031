#pragma once

#include "itracks/ITunesLibrary.h"
#include "itracks/ITunesTracks.h"

#include "stuff/Browser.h"
#include "stuff/EmptyNodeContentEditor.h"
#include "stuff/Node.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/TitleBars.h"
#include "tracks/list/TracksNode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace itracks
{

class ITunesLibraryProxy;
class ITunesRepository;

/** The base of the iTunes tree's nodes (scheme "itunes-tracks"): a node with a fixed name and id
    that reaches the library through the repository's proxy. Message thread. */
class ITunesNode : public tracks::TracksNode
{
public:
    ITunesNode (stuff::Repository* repository, const juce::String& name, lube::Id id, ITunesLibraryProxy* proxy);

    ITunesLibraryProxy* getProxy() const noexcept { return proxy; }

    juce::Image getFirstImage() const override { return firstImage; }
    juce::Image getSecondImage() const override { return secondImage; }

protected:
    void setDockImages (int pair);

    ITunesLibraryProxy* const proxy;

private:
    juce::Image firstImage, secondImage;
};

/** The root, named after the repository (id 1): "Music" then "Playlists", made when first
    wanted; populating them reads the playlist tree. Its editor is an ITunesRootNodeEditor. */
class ITunesRootNode : public ITunesNode
{
public:
    ITunesRootNode (stuff::Repository* repository, const juce::String& name, ITunesLibraryProxy* proxy);

    juce::String getDisplayName() const override { return getName(); }
    bool appendToPath (stuff::Path& path) const override;
    juce::Component* createContentEditor() override;
    bool isContentEditorOf (juce::Component* editor) const override;

protected:
    void populate() override;
    stuff::NodeRows* createRows() override { return new stuff::EmptyNodeRows (this); }
};

/** "Music" (id 2): the proxy's music list; asking for its rows runs the full read once. */
class ITunesCollectionContentNode : public ITunesNode
{
public:
    ITunesCollectionContentNode (stuff::Repository* repository, ITunesLibraryProxy* proxy);

    /** The node's music list, which the proxy fills. */
    const core::Ref<ITunesCollectionTracks>& getMusicList() const noexcept { return musicList; }

protected:
    stuff::NodeRows* createRows() override;

private:
    core::Ref<ITunesCollectionTracks> musicList;
};

/** "Playlists" (id 3): one node per visible top-level playlist. */
class ITunesPlaylistsRootNode : public ITunesNode
{
public:
    ITunesPlaylistsRootNode (stuff::Repository* repository, ITunesLibraryProxy* proxy);

protected:
    void populate() override;
    stuff::NodeRows* createRows() override { return new stuff::EmptyNodeRows (this); }
};

/** A node of one playlist or folder, named after its model (held, so that a reload that clears
    the library leaves the node whole) with the playlist's "Playlist ID" as its id. */
class ITunesPlaylistBaseNode : public ITunesNode
{
public:
    ITunesPlaylistBaseNode (stuff::Repository* repository, const core::Ref<ITunesPlaylistModel>& playlist, ITunesLibraryProxy* proxy);

    juce::String getName() const override { return playlist->name; }
    juce::String getDisplayName() const override { return playlist->name; }
    const core::Ref<ITunesPlaylistModel>& getPlaylist() const noexcept { return playlist; }

    /** Adds a node per visible playlist, unique names first (withUniqueNames). */
    static void addPlaylistNodes (stuff::Node& parent, const std::vector<core::Ref<ITunesPlaylistModel>>& playlists, ITunesLibraryProxy* proxy);

protected:
    const core::Ref<ITunesPlaylistModel> playlist;
};

/** A playlist: its entries as rows; the smart image for a smart list, else the list image. */
class ITunesPlaylistNode : public ITunesPlaylistBaseNode
{
public:
    ITunesPlaylistNode (stuff::Repository* repository, const core::Ref<ITunesPlaylistModel>& playlist, ITunesLibraryProxy* proxy);

protected:
    stuff::NodeRows* createRows() override;
};

/** A folder: a node per visible child playlist, the folder image. */
class ITunesPlaylistFolderNode : public ITunesPlaylistBaseNode
{
public:
    ITunesPlaylistFolderNode (stuff::Repository* repository, const core::Ref<ITunesPlaylistModel>& playlist, ITunesLibraryProxy* proxy);

protected:
    void populate() override;
    stuff::NodeRows* createRows() override { return new stuff::EmptyNodeRows (this); }
};

/** The three playlist images (smart list, list, folder), made once from our own SVG texts.
    Created on first use under a lock; deleted at shutdown. */
class IconPlaylistItem : public juce::DeletedAtShutdown
{
public:
    enum Kind
    {
        smart = 0,
        playlist = 1,
        folder = 2
    };

    ~IconPlaylistItem() override;
    static IconPlaylistItem* getInstance();

    /** A new drawable (the node's own copy). */
    pipes::RefCountedDrawable* make (Kind kind) const;
    /** The picture of the root and of "Music", and of "Playlists". */
    static pipes::RefCountedDrawable* makeLibraryIcon();
    static pipes::RefCountedDrawable* makePlaylistsIcon();

private:
    IconPlaylistItem();
    std::unique_ptr<juce::Drawable> images[3];
};

/** "reload": the playlist tree read again from the library file, and the track lists emptied,
    so that the next opening of a list reads them again. Without a repository given, the one of
    the empty authority (opened if needed). Answers "OK". */
class ReloadCommand : public stuff::BrowserCommand
{
public:
    explicit ReloadCommand (const core::Ref<stuff::Browser>& browser, stuff::Repository* repository = nullptr);

    juce::String getName() const override { return "reload"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Repository* const repository;
};

/** The root's editor: empty, under a title bar with the reload button. */
class ITunesRootNodeEditor : public stuff::EmptyNodeContentEditor
{
public:
    /** The node's title bar and the skin's refresh button ("Reload"), 20 pixels after the title
        text, 4 from the top, 31 by 20. A click performs "reload" on the node's repository. */
    class TitleBar : public stuff::DefaultNodeTitleBar,
                     private juce::Button::Listener
    {
    public:
        explicit TitleBar (ITunesRootNode& node);
        ~TitleBar() override;

        void resized() override;
        juce::Button* getReloadButton() const noexcept { return reloadButton.get(); }

    private:
        void buttonClicked (juce::Button*) override;

        stuff::Repository* repository;
        std::unique_ptr<juce::Button> reloadButton;
    };

    explicit ITunesRootNodeEditor (ITunesRootNode& node);

    void resized() override;
    TitleBar& getTitleBar() noexcept { return titleBar; }

private:
    TitleBar titleBar;
};

/** The browser's pane for the iTunes root: the root's own editor (its title bar with
    "Reload"), made again for each root shown. An editor it lets go of is deleted once the
    message loop has finished the event in progress, which may be that editor's own click (a
    reload shows a new root). Message thread. */
class ITunesRootContentPane : public stuff::RepositoryNodeContentEditor
{
public:
    ITunesRootContentPane() = default;
    ~ITunesRootContentPane() override;

    bool canEdit (stuff::Node* node) override;
    void detach() override {}
    void resized() override;

    juce::Component* getShownEditor() const noexcept { return editor.get(); }

private:
    void retireEditor();

    std::unique_ptr<juce::Component> editor;
    const stuff::Node* shown = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ITunesRootContentPane)
};

} // namespace itracks
