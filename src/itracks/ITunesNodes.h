#pragma once

#include "stuff/Node.h"

namespace itracks
{

/** The nodes of the iTunes library's tree (scheme "itunes-tracks"). So far they hold nothing:
    the iTunes repository that fills them comes with the library import; the collection side
    only tells them apart by their class. */
class ITunesNode : public stuff::Node
{
public:
    ITunesNode (const juce::String& nodeName, stuff::Repository* repository = nullptr) : stuff::Node (repository), name (nodeName) {}
    juce::String getName() const override { return name; }
    lube::Id getId() const override { return {}; }
    void populate() override {}

private:
    juce::String name;
};

/** The root of the iTunes tree: the iTunes repository's root node, named after the
    repository. Until the library reader comes it has no children. */
class ITunesRootNode : public ITunesNode
{
public:
    explicit ITunesRootNode (stuff::Repository* repository = nullptr, const juce::String& nodeName = "iTunes")
        : ITunesNode (nodeName, repository)
    {
        setCanHaveChildren (false);
    }

    lube::Id getId() const override { return lube::Id (1); }
    juce::String getDisplayName() const override { return getName(); }

    bool appendToPath (stuff::Path& path) const override
    {
        path.setAnchor (stuff::Path::absolute);
        return false;
    }
};

class ITunesCollectionContentNode : public ITunesNode
{
public:
    ITunesCollectionContentNode() : ITunesNode ("Music") {}
};

class ITunesPlaylistsRootNode : public ITunesNode
{
public:
    ITunesPlaylistsRootNode() : ITunesNode ("Playlists") {}
};

class ITunesPlaylistNode : public ITunesNode
{
public:
    explicit ITunesPlaylistNode (const juce::String& playlistName) : ITunesNode (playlistName) {}
};

class ITunesPlaylistFolderNode : public ITunesNode
{
public:
    explicit ITunesPlaylistFolderNode (const juce::String& folderName) : ITunesNode (folderName) {}
};

} // namespace itracks
