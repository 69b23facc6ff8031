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
    ITunesNode (const juce::String& nodeName) : stuff::Node (nullptr), name (nodeName) {}
    juce::String getName() const override { return name; }
    lube::Id getId() const override { return {}; }
    void populate() override {}

private:
    juce::String name;
};

class ITunesRootNode : public ITunesNode
{
public:
    ITunesRootNode() : ITunesNode ("iTunes") {}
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
