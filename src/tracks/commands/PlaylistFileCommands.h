#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace stuff
{
class Row;
}

namespace tracks
{

/** What a playlist command asks the user to choose: a file to open or a file to save. */
struct PlaylistFileChoice
{
    juce::String title;
    /** The folder (opening) or the proposed file (saving). */
    juce::File start;
    /** Patterns separated by ";". */
    juce::String patterns;
    bool saving = false;
};

/** Answers the chosen file, or the default File when the user cancelled. */
using PlaylistFileChooser = std::function<juce::File (const PlaylistFileChoice&)>;

/** Replaces the native choosers of the playlist commands (tests answer them); an empty function
    restores the native ones. Message thread. */
void setPlaylistFileChooser (PlaylistFileChooser chooser);

/** The folder playlist import and export start in: the user's music folder, or the home folder
    when there is none. */
juce::File getPlaylistFolder();

//==============================================================================
/** "import-playlist": asks for one M3U, M3U8 or PLS file and makes a playlist of it under the
    parent, named after the file. A cancelled chooser answers 0 "OK"; a file that cannot be read
    leaves the new playlist empty, is told to the user with its name and answers 1 with the
    file's path. Message thread. */
class ImportPlaylistCommand : public stuff::Command
{
public:
    explicit ImportPlaylistCommand (const stuff::Uri& parent);

    juce::String getName() const override { return "import-playlist"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** Makes the playlist under the parent and hands the file's locations, in order, to the
        node command provider's import-files command. True when the tracks went in; otherwise
        false with the reason in problem (when given). */
    static bool importPlaylistFile (const stuff::Uri& parent, const juce::File& file, juce::String* problem = nullptr);

private:
    const stuff::Uri parentUri;
};

/** "import-playlist-directory": one playlist per "*.m3u" file in the folder and its
    sub-folders (M3U8 and PLS files are left out). A file that fails does not stop the others;
    when any failed the user is told how many and the answer is 1. */
class ImportPlaylistDirectoryCommand : public stuff::Command
{
public:
    ImportPlaylistDirectoryCommand (const stuff::Uri& parent, const juce::String& folderPath);

    juce::String getName() const override { return "import-playlist-directory"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const stuff::Uri parentUri;
    const juce::String folder;
};

/** "save-playlist-as": writes the tracks of a list as an M3U (kind 0), text (kind 1) or CSV
    (kind 3) file the user chooses. The file is written beside its target and renamed over it,
    so a failed write keeps the old file; the failure is told to the user and answers 1 with the
    file's path. Other kinds write nothing. */
class SavePlaylistAsCommand : public stuff::Command
{
public:
    enum Kind
    {
        m3uKind = 0,
        textKind = 1,
        csvKind = 3
    };

    /** How many kinds the export menus offer (0 and 1). */
    static constexpr int numberOfMenuKinds = 2;

    SavePlaylistAsCommand (const stuff::Uri& list, int kind);

    juce::String getName() const override { return "save-playlist-as"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** "M3U playlist", "Text file", "CSV file" or "undefined type". */
    static juce::String getTypeName (int kind);
    /** ".m3u", ".txt", ".csv"; empty for other kinds. */
    static juce::String getExtension (int kind);
    /** The display name without the characters file names must not hold, cut to 128
        characters, with the kind's extension in place of whatever followed its last dot. */
    static juce::String proposeFileName (const juce::String& displayName, int kind);
    /** The file's bytes for the tracks: a byte-order mark and CR LF line ends; nothing at all
        for no tracks or another kind. */
    static juce::MemoryBlock writeContent (const std::vector<const stuff::Row*>& tracks, int kind);
    /** Writes the bytes to a temporary file beside the target and renames it over the target. */
    static bool replaceFile (const juce::File& target, const juce::MemoryBlock& bytes);

private:
    const stuff::Uri listUri;
    const int kind;
};

} // namespace tracks
