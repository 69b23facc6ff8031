#pragma once

#include "tracks/TrackSourceNodes.h"
#include "tracks/list/Tracks.h"
#include "tracks/list/TracksNode.h"

#include "machine/Volume.h"
#include "stuff/Path.h"
#include "stuff/Uri.h"

#include <juce_core/juce_core.h>

namespace lube
{
class CommandPopupMenu;
}

namespace tracks
{

/** A node of the local files tree that stands for a folder of the disk. */
class FileTracksNode : public TracksNode
{
public:
    using TracksNode::TracksNode;

    /** The folder the node stands for. */
    virtual juce::File getFile() const = 0;

protected:
    /** The folder's tracks. */
    stuff::NodeRows* createRows() override;
};

/** The tracks of one folder: its files (not those of its subfolders) that the track file
    filter of the importer accepts, as file tracks, sorted by file name. Read when made. */
class LocalDirectoryTracks : public Tracks
{
public:
    LocalDirectoryTracks (stuff::Node* node, const juce::File& folder);

    const juce::File& getFolder() const noexcept { return folder; }

private:
    const juce::File folder;
};

/** One volume under the "Files" root: named after its mount point's last component ("Root"
    for "/"), labelled with its path and its kind. */
class LocalTracksRootNode::DriveNode : public FileTracksNode
{
public:
    DriveNode (stuff::Repository* repository, const machine::Volume& volume);

    juce::File getFile() const override { return file; }
    /** "<path> (<label or Hard Drive>)" for a fixed disk, "<path> (Optical Drive)" for an
        optical one, the path alone for any other (removable, network, memory). */
    juce::String getDisplayName() const override { return label; }

    /** The node name of a volume's root folder. */
    static juce::String nameOf (const juce::File& root);
    static juce::String labelOf (const machine::Volume& volume);

    const juce::File file;

protected:
    void populate() override;

private:
    const juce::String label;
};

/** A folder below a drive; its folder flag is set when it has a subfolder (hidden ones
    count, though the listing leaves them out). */
class LocalTracksRootNode::DirectoryNode : public FileTracksNode
{
public:
    DirectoryNode (stuff::Repository* repository, const juce::File& folder);

    juce::File getFile() const override { return file; }

    /** The folder's subfolders that are not hidden, by exact file name order. */
    static juce::Array<juce::File> listSubfolders (const juce::File& folder);
    /** Adds a folder node per subfolder, without notifying. */
    static void populateFolder (stuff::Node& node, const juce::File& folder);

    const juce::File file;

protected:
    void populate() override { populateFolder (*this, file); }
};

/** The folder the node at the address stands for; a file that does not exist when the address
    names no node of the local files tree. */
juce::File getFolderOfNode (const stuff::Uri& address);

/** The path of the user's music folder in the local files tree (its volume's drive, then its
    folders), made on first use from the volumes present then. */
const stuff::Path& getDefaultLocalPath();

/** Adds "Open in browser" (translated) with the command that opens the address. */
void addOpenInBrowserItem (lube::CommandPopupMenu& menu, const juce::String& address, bool enabled);

} // namespace tracks
