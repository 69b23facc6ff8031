#include "tracks/commands/PlaylistFileCommands.h"

#include "tracks/commands/PlaylistCommands.h"
#include "tracks/TrackPropertyIds.h"

#include "lube/IdRegistry.h"
#include "lube/Value.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "vice/PlaylistFileReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace tracks
{

namespace
{
PlaylistFileChooser& installedChooser()
{
    static PlaylistFileChooser chooser;
    return chooser;
}

juce::File choose (const PlaylistFileChoice& choice)
{
    if (installedChooser())
        return installedChooser() (choice);

    juce::FileChooser chooser (choice.title, choice.start, choice.patterns, true);

    if (choice.saving ? chooser.browseForFileToSave (true) : chooser.browseForFileToOpen())
        return chooser.getResult();

    return {};
}

std::unique_ptr<lube::CommandResult> ok()
{
    return std::make_unique<lube::Status> (0, "OK");
}

juce::String programName()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();

    return "Zindo";
}

/** A cell of the CSV table: the value's display text, or "###" for a value whose type shows
    none (the artwork); quoted when it holds a comma, a double quote or a line break, its quotes
    doubled. */
juce::String csvCell (const lube::Value& value)
{
    auto text = value.getType().isPrettyPrintable (value.getData()) ? value.toString() : juce::String ("###");

    if (text.containsAnyOf (",\"\r\n"))
        return "\"" + text.replace ("\"", "\"\"") + "\"";

    return text;
}

/** Writes the file's text for the kind as UTF-8, every line ended by CR LF. A stream, not a
    String: appending to a String measures the whole text again each time. */
void writeText (juce::MemoryOutputStream& text, const std::vector<const stuff::Row*>& tracks, int kind)
{
    namespace ids = TrackPropertyIds;
    // Every line ends in CR LF; a line break inside a CSV cell stays as it is, in its quotes.
    const char* const eol = "\r\n";

    if (kind == SavePlaylistAsCommand::m3uKind)
    {
        for (const auto* track : tracks)
            text << track->getValue (ids::fullpath).toString() << eol;
    }
    else if (kind == SavePlaylistAsCommand::textKind)
    {
        text << "Tracklist:" << eol << eol;
        int number = 0;

        for (const auto* track : tracks)
        {
            const auto artist = track->getValue (ids::artist).toString();
            const auto title = track->getValue (ids::name).toString();
            text << juce::String (++number) << ". " << artist << (artist.isNotEmpty() && title.isNotEmpty() ? " - " : "") << title << eol;
        }

        text << eol << eol << eol << "Performed with Brelvox " << programName() << eol;
    }
    else if (kind == SavePlaylistAsCommand::csvKind)
    {
        juce::StringArray header;
        const auto* registry = lube::IdRegistry::getInstance();

        for (int id = 1; id <= 51; ++id)
            header.add (registry != nullptr ? registry->getName (lube::Id (id)) : juce::String (id));

        text << header.joinIntoString (",") << eol;

        for (const auto* track : tracks)
        {
            for (int id = 1; id <= 51; ++id)
                text << (id > 1 ? "," : "") << csvCell (track->getValue (lube::Id (id)));

            text << eol;
        }
    }
}

void warn (const juce::String& text)
{
    stuff::tellUser ({ TRANS ("Playlist"), text });
}
} // namespace

void setPlaylistFileChooser (PlaylistFileChooser chooser)
{
    installedChooser() = std::move (chooser);
}

juce::File getPlaylistFolder()
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    return music.isDirectory() ? music : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

//==============================================================================
ImportPlaylistCommand::ImportPlaylistCommand (const stuff::Uri& parent) : parentUri (parent)
{
}

bool ImportPlaylistCommand::importPlaylistFile (const stuff::Uri& parent, const juce::File& file, juce::String* problem)
{
    const auto fail = [problem] (const juce::String& why)
    {
        if (problem != nullptr)
            *problem = why;

        return false;
    };

    CreatePlaylistCommand create (parent, file.getFileNameWithoutExtension());

    if (create.execute()->getCode() != 0)
        return fail (TRANS ("No playlist could be made for the file."));

    vice::PlaylistFileReader reader (file);

    if (! reader.parse())
        return fail (TRANS ("The file is not a playlist that can be read."));

    juce::StringArray paths;

    for (int i = 0; i < reader.getNumEntries(); ++i)
        paths.add (reader.getLocation (i));

    if (paths.isEmpty())
        return true;

    auto* provider = stuff::getNodeCommandProvider();
    auto command = provider != nullptr ? provider->getImportFilesCommand (create.getCreatedUri(), paths) : nullptr;

    if (command == nullptr)
        return fail (TRANS ("The tracks of the playlist cannot be imported."));

    const auto result = command->execute();

    if (result == nullptr || result->getCode() != 0)
        return fail (TRANS ("The tracks of the playlist could not be imported."));

    return true;
}

std::unique_ptr<lube::CommandResult> ImportPlaylistCommand::execute()
{
    const auto file = choose ({ TRANS ("Import Playlist") + " *.m3u, *.pls", getPlaylistFolder(), "*.m3u;*.pls;*.m3u8", false });

    if (file == juce::File())
        return ok();

    juce::String problem;

    if (! importPlaylistFile (parentUri, file, &problem))
    {
        warn (problem + "\n\n" + file.getFullPathName());
        return std::make_unique<lube::Status> (1, file.getFullPathName());
    }

    return ok();
}

//==============================================================================
ImportPlaylistDirectoryCommand::ImportPlaylistDirectoryCommand (const stuff::Uri& parent, const juce::String& folderPath)
    : parentUri (parent), folder (folderPath)
{
}

std::unique_ptr<lube::CommandResult> ImportPlaylistDirectoryCommand::execute()
{
    const auto files = juce::File (folder).findChildFiles (juce::File::findFiles, true, "*.m3u");
    juce::StringArray failed;

    for (const auto& file : files)
        if (file.hasFileExtension ("m3u") && ! ImportPlaylistCommand::importPlaylistFile (parentUri, file))
            failed.add (file.getFullPathName());

    if (failed.isEmpty())
        return ok();

    const auto text = juce::String (failed.size()) + " " + TRANS ("of") + " " + juce::String (files.size()) + " "
                      + TRANS ("playlists could not be imported:") + "\n\n" + failed.joinIntoString ("\n");
    warn (text);
    return std::make_unique<lube::Status> (1, text);
}

//==============================================================================
SavePlaylistAsCommand::SavePlaylistAsCommand (const stuff::Uri& list, int exportKind) : listUri (list), kind (exportKind)
{
}

juce::String SavePlaylistAsCommand::getTypeName (int kind)
{
    switch (kind)
    {
        case m3uKind: return TRANS ("M3U playlist");
        case textKind: return TRANS ("Text file");
        case csvKind: return TRANS ("CSV file");
        default: return TRANS ("undefined type");
    }
}

juce::String SavePlaylistAsCommand::getExtension (int kind)
{
    switch (kind)
    {
        case m3uKind: return ".m3u";
        case textKind: return ".txt";
        case csvKind: return ".csv";
        default: return {};
    }
}

juce::String SavePlaylistAsCommand::proposeFileName (const juce::String& displayName, int kind)
{
    auto name = displayName.removeCharacters ("\"#@,;:<>*^|?\\/").substring (0, 128);

    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);

    return name + getExtension (kind);
}

juce::MemoryBlock SavePlaylistAsCommand::writeContent (const std::vector<const stuff::Row*>& tracks, int kind)
{
    juce::MemoryBlock bytes;

    if (tracks.empty() || getExtension (kind).isEmpty())
        return bytes;

    juce::MemoryOutputStream out (bytes, false);
    out.writeByte (static_cast<char> (0xef));
    out.writeByte (static_cast<char> (0xbb));
    out.writeByte (static_cast<char> (0xbf));
    writeText (out, tracks, kind);
    out.flush();
    return bytes;
}

bool SavePlaylistAsCommand::replaceFile (const juce::File& target, const juce::MemoryBlock& bytes)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

std::unique_ptr<lube::CommandResult> SavePlaylistAsCommand::execute()
{
    core::Ref<stuff::Node> node;
    const auto located = stuff::locateNode (listUri, node);

    if (located.getCode() != 0 || node == nullptr)
        return std::make_unique<lube::Status> (located.getCode() != 0 ? located.getCode() : 2, located.getMessage());

    const auto rows = node->getRows();

    if (rows == nullptr || getExtension (kind).isEmpty())
        return ok();

    const auto proposed = getPlaylistFolder().getChildFile (proposeFileName (node->getDisplayName(), kind));
    const auto file = choose ({ TRANS ("Export Playlist As") + "...", proposed, "*" + getExtension (kind), true });

    if (file == juce::File())
        return ok();

    std::vector<const stuff::Row*> tracks;

    for (int i = 0; i < rows->getSize(); ++i)
        if (const auto* row = rows->getRow (i))
            tracks.push_back (row);

    // The list's rows come as they were made; a list with an order of its own (a playlist the
    // user reordered) is written in that order.
    if (const auto order = rows->getOrderColumn(); order.isValid())
        std::stable_sort (tracks.begin(), tracks.end(), [order] (const stuff::Row* a, const stuff::Row* b) {
            return a->getValue (order).toDouble() < b->getValue (order).toDouble();
        });

    if (! replaceFile (file, writeContent (tracks, kind)))
    {
        warn (TRANS ("The playlist could not be written. The file was left as it was:") + "\n\n" + file.getFullPathName());
        return std::make_unique<lube::Status> (1, file.getFullPathName());
    }

    return ok();
}

} // namespace tracks
