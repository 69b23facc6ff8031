// zindo-library: the collection's backup and restore from the command line, through the same
// commands as the Collection menu, and the readers of other programs' library files, without a
// window or a display.
//   zindo-library backup COLLECTION OUT.zip [--media]
//   zindo-library restore ARCHIVE [--media-folder DIR]
//   zindo-library dump itunes FILE
//     one JSON line per accepted track, then one per shown playlist (depth first, names as
//     shown); a file that cannot be read gives "FILE:LINE:COLUMN: reason" and status 1.
//   zindo-library migrate FILE --collection COLLECTION [--merge|--overwrite]
//     the migration of an older collection file (".orq", ".vlqx") into the collection file, its
//     steps run here one after the other; one line per step with what it took over. A file
//     that cannot be read gives "FILE:LINE:COLUMN: reason" and status 1, and nothing changes.
//   zindo-library export rekordbox COLLECTION OUT.xml
//     the collection's rekordbox export, written to OUT.xml as the program writes it beside the
//     collection; prints the numbers of tracks, playlists and smart lists written.
//   zindo-library dump rekordbox FILE
//     one JSON line per track with its grid and cue points, then one per folder and playlist
//     (depth first); a file that cannot be read gives "FILE:LINE:COLUMN: reason" and status 1.
//   zindo-library dump traktor FILE, zindo-library dump vdj FILE
//     the same for a Traktor collection and a VirtualDJ database.
//   zindo-library import FORMAT FILE --collection COLLECTION [--duplicates skip-tags|load-tags]
//                        [--folder add|replace|cancel]
//     the import of another DJ program's library into the collection, as Collection > Import
//     Third Party Database does it, the questions answered by the options; prints the counts. A
//     file that cannot be read gives "FILE:LINE:COLUMN: reason" and status 1, an unknown one
//     "The collection file could not be identified" and status 2.

#include "core/OutsideText.h"
#include "program/ReleaseIdentity.h"
#include "legacy/CollectionReader.h"
#include "legacy/VlkFinder.h"
#include "itracks/ITunesLibraryReader.h"
#include "itracks/ITunesNodes.h"
#include "lube/IdRegistry.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/Row.h"
#include "stuff/RowsWork.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/BeatGridBase.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/CueLoops.h"
#include "tracks/xmltracks/rekordbox/RkbLibraryReader.h"
#include "tracks/xmltracks/LibraryIdentification.h"
#include "tracks/xmltracks/LibraryImport.h"
#include "tracks/xmltracks/traktor/TraktorLibraryReader.h"
#include "tracks/xmltracks/vdj/VdjLibraryReader.h"
#include "tracks/LibraryCommands.h"
#include "vice/ZipArchive.h"
#include "vmod/Alerts.h"
#include "vmod/CollectionBackup.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionMigration.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/Migration.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{

constexpr const char* usage = "usage: zindo-library backup COLLECTION OUT.zip [--media]\n"
                              "       zindo-library restore ARCHIVE [--media-folder DIR]\n"
                              "       zindo-library dump itunes FILE\n"
                              "       zindo-library migrate FILE --collection COLLECTION [--merge|--overwrite]\n"
                              "       zindo-library dump rekordbox FILE\n"
                              "       zindo-library dump traktor FILE\n"
                              "       zindo-library dump vdj FILE\n"
                              "       zindo-library import rekordbox|traktor|vdj|auto FILE --collection COLLECTION\n"
                              "                            [--duplicates skip-tags|load-tags] [--folder add|replace|cancel]\n"
                              "       zindo-library export rekordbox COLLECTION OUT.xml";

vmod::CollectionInputPort* port = nullptr;

int fail (const juce::String& message)
{
    std::cerr << "zindo-library: " << message << std::endl;
    return 1;
}

/** What kept the collection file from opening (refused for code from elsewhere in it, damaged,
    of a later version), as the program tells it. */
juce::String describeOpenFailure (const tracks_db::CollectionRepository::OpenProblemHolder& held, const juce::File& file)
{
    return held.hasProblem() ? file.getFullPathName() + ": " + held.getProblem().title + ". " + held.getProblem().text
                             : file.getFullPathName() + " is not a collection that can be opened";
}

/** The collection in the file, or null with the reason told on standard error: a damaged,
    newer or foreign file is refused with the collection's own words, never shown in a window. A
    file that does not exist is made when asked (and told), else refused. */
core::Ref<tracks_db::Collection> openCollection (const juce::File& collectionFile, bool makeWhenMissing)
{
    const bool existed = collectionFile.existsAsFile();
    if (! existed && ! makeWhenMissing)
    {
        fail ("no collection file at " + collectionFile.getFullPathName());
        return {};
    }
    if (! existed && ! collectionFile.getParentDirectory().isDirectory())
    {
        fail ("no folder " + collectionFile.getParentDirectory().getFullPathName() + " for the collection");
        return {};
    }

    const tracks_db::CollectionRepository::OpenProblemHolder held;
    auto collection = tracks_db::Collection::create (collectionFile);
    if (collection == nullptr)
    {
        fail (describeOpenFailure (held, collectionFile));
        return {};
    }
    if (! existed)
        std::cerr << "zindo-library: made a new collection at " << collectionFile.getFullPathName() << std::endl;
    return collection;
}

juce::File fileArgument (const char* text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (core::utf8OrLatin1Text (text));
}

/** What the archive holds: entries and their stored bytes. */
void printArchive (const juce::File& archive)
{
    vice::ZipArchiveReader reader (archive.getFullPathName());
    std::cout << "wrote " << archive.getFullPathName() << ": " << reader.getNumEntries() << " entries, " << archive.getSize()
              << " bytes" << (reader.getGlobalComment() == "media" ? ", with media" : "") << std::endl;
}

int backup (const juce::File& collectionFile, juce::File archive, bool media)
{
    if (! collectionFile.existsAsFile())
        return fail ("no collection file at " + collectionFile.getFullPathName());
    if (archive.getFileExtension() != ".zip")
        archive = juce::File (archive.getFullPathName() + ".zip");

    auto collection = openCollection (collectionFile, false);
    if (collection == nullptr)
        return 1;
    // Without the program's settings the analyses are in their default folder.
    if (auto* tracks = tracks_db::Collection::asCollectionTracks (collection->getMusicRows()))
        tracks->setPeakFilesDirectory (vmod::getCurrentAnalysisFolder());
    port->setValue (collection);

    juce::StringArray messages;
    vmod::setMessageBoxPresenter ([&] (const vmod::MessageBox& box) { messages.add (box.message); });
    vmod::setFileChooser ([&] (const vmod::FileChoice&) { return juce::Array<juce::File> { archive }; });
    vmod::setChoicePresenter ([media] (const juce::String&) { return media ? 1 : 2; });

    const auto before = archive.getLastModificationTime();
    const bool existed = archive.existsAsFile();
    vmod::BackupCollectionCommand (collectionFile).execute();
    port->setValue (nullptr);

    if (! messages.isEmpty())
        return fail (messages.joinIntoString ("\n"));
    if (! archive.existsAsFile() || (existed && archive.getLastModificationTime() == before))
        return fail ("no archive was written");

    printArchive (archive);
    return 0;
}

int exportRekordbox (const juce::File& collectionFile, const juce::File& target)
{
    auto collection = openCollection (collectionFile, false);
    if (collection == nullptr)
        return 1;
    if (auto* tracks = tracks_db::Collection::asCollectionTracks (collection->getMusicRows()))
        tracks->setPeakFilesDirectory (vmod::getCurrentAnalysisFolder());
    port->setValue (collection);

    tracks::RkbExportCounts counts;
    juce::String error;
    juce::File written;
    const auto exported = tracks::exportCollectionForRekordbox (collection->getRootUri(), collection->getPlaylistsUri(),
                                                                collection->getSmartlistsUri(), {}, target, counts, error, written);
    port->setValue (nullptr);

    if (! exported)
        return fail (error);

    std::cout << "wrote " << target.getFullPathName() << ": " << counts.tracks << " tracks, " << counts.playlists << " playlists, "
              << counts.smartPlaylists << " smart lists" << std::endl;
    return 0;
}

int importLibrary (const std::string& format, const juce::File& file, const juce::File& collectionFile, const std::string& duplicates,
                   const std::string& folder)
{
    if (! file.existsAsFile())
        return fail ("no library file at " + file.getFullPathName());
    const auto scheme = tracks::identifyXmlLibrary (file);
    const std::string wanted = format == "rekordbox" ? "rekordbox-tracks" : format == "traktor" ? "traktor-tracks"
                               : format == "vdj"     ? "vdj-tracks"       : "";
    if (scheme.isEmpty() || (format != "auto" && scheme.toStdString() != wanted))
    {
        std::cerr << "The collection file could not be identified" << std::endl;
        return 2;
    }

    // The program's node commands: a VirtualDJ playlist folder imports its files through them.
    vmod::createCollectionPanelSingletons();
    auto collection = openCollection (collectionFile, true);
    if (collection == nullptr)
        return 1;
    // The imported grids go into the analyses where the program keeps them.
    if (auto* tracks = tracks_db::Collection::asCollectionTracks (collection->getMusicRows()))
        tracks->setPeakFilesDirectory (vmod::getCurrentAnalysisFolder());
    port->setValue (collection);

    // The questions are answered by the options; the notices go to standard error.
    stuff::setQuestionAsker ([duplicates, folder] (const stuff::Question& question)
    {
        if (question.buttons.size() >= 3)
            return folder == "replace" ? 1 : folder == "cancel" ? 0 : 2;
        question.toggled = true;
        return duplicates == "load-tags" ? 1 : 0;
    });

    // Nothing here shows the collection: its new tracks need not stay in memory once stored.
    const auto outcome = tracks::importXmlLibrary (file, collection->getRootUri(), collection->getPlaylistsUri(), false);
    stuff::setQuestionAsker ({});
    port->setValue (nullptr);

    if (outcome.kind == tracks::LibraryImportOutcome::unreadable)
    {
        std::cerr << outcome.failure << std::endl;
        return 1;
    }
    if (outcome.kind == tracks::LibraryImportOutcome::unidentified)
        return 2;

    std::cout << outcome.counts.describe() << std::endl;
    return outcome.kind == tracks::LibraryImportOutcome::imported || folder == "cancel" ? 0 : 1;
}

int restore (const juce::File& archive, const juce::File& mediaFolder)
{
    if (! archive.existsAsFile())
        return fail ("no archive at " + archive.getFullPathName());

    {
        vice::ZipArchiveReader probe (archive.getFullPathName());
        if (probe.getGlobalComment().contains ("media") && mediaFolder == juce::File())
            return fail ("the archive holds media files: give the folder they go to with --media-folder DIR");
    }

    if (mediaFolder != juce::File() && ! mediaFolder.isDirectory())
        return fail ("the media folder " + mediaFolder.getFullPathName() + " does not exist");

    juce::StringArray messages;
    juce::Array<juce::File> answers { archive, mediaFolder };
    vmod::setMessageBoxPresenter ([&] (const vmod::MessageBox& box) { messages.add (box.message); });
    vmod::setFileChooser ([&] (const vmod::FileChoice&)
                          {
                              const auto answer = answers.isEmpty() ? juce::File() : answers.removeAndReturn (0);
                              return answer == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { answer };
                          });

    vmod::RestoreCollectionCommand().execute();

    if (! messages.isEmpty())
        return fail (messages.joinIntoString ("\n"));

    const auto restored = port->getValue();
    if (restored == nullptr)
        return fail ("nothing was restored");

    int moved = 0, tracks = 0;
    if (const auto rows = restored->getMusicRows())
    {
        tracks = rows->getSize();
        for (int i = 0; i < tracks; ++i)
            if (auto* row = rows->getRow (i))
                if (mediaFolder != juce::File() && juce::File (row->getValue (tracks::TrackPropertyIds::fullpath).toString()).isAChildOf (mediaFolder))
                    ++moved;
    }

    std::cout << "restored " << restored->getFile().getFullPathName() << ": " << tracks << " tracks, " << moved
              << " of them with their media below " << (mediaFolder == juce::File() ? juce::String ("-") : mediaFolder.getFullPathName())
              << "; analyses in " << vmod::getCurrentAnalysisFolder().getFullPathName() << std::endl;
    port->setValue (nullptr);
    return 0;
}

void printJson (juce::DynamicObject* object)
{
    std::cout << juce::JSON::toString (juce::var (object), true).toStdString() << "\n";
}

void dumpPlaylists (const std::vector<core::Ref<itracks::ITunesPlaylistModel>>& siblings, std::int64_t parentId)
{
    // The names as the tree shows them: the same rule as the playlist nodes.
    for (const auto& playlist : itracks::withUniqueNames (siblings))
    {
        auto* line = new juce::DynamicObject();
        line->setProperty ("playlist", static_cast<juce::int64> (playlist->playlistId));
        line->setProperty ("parent", static_cast<juce::int64> (parentId));
        line->setProperty ("name", playlist->name);
        line->setProperty ("kind", playlist->folder ? "folder" : (playlist->smart ? "smart" : "playlist"));
        juce::Array<juce::var> entries;
        for (const auto& track : playlist->tracks)
            entries.add (static_cast<juce::int64> (track->trackId));
        line->setProperty ("entries", entries);
        printJson (line);
        dumpPlaylists (playlist->getChildren (false), playlist->playlistId);
    }
}

int dumpITunes (const juce::File& file)
{
    itracks::ITunesLibrary library;
    itracks::ITunesLibraryRapidXmlReader tree (library);
    itracks::ITunesLibraryRapidXmlReader full (library);

    const auto failed = [] (const itracks::ITunesLibraryReader& reader) {
        std::cerr << reader.getFailure().describe() << std::endl;
        return 1;
    };

    if (! tree.open (file) || ! tree.readPlaylists())
        return failed (tree);
    if (! full.open (file) || ! full.readTracks())
        return failed (full);

    for (const auto& track : full.getTracksRead())
    {
        auto* line = new juce::DynamicObject();
        line->setProperty ("track", static_cast<juce::int64> (track->trackId));
        line->setProperty ("persistent", juce::String::toHexString (static_cast<juce::int64> (track->persistentId)).toUpperCase().paddedLeft ('0', 16));
        line->setProperty ("title", track->title);
        line->setProperty ("artist", track->artist);
        line->setProperty ("producer", track->producer);
        line->setProperty ("path", track->fullPath);
        line->setProperty ("file", track->fileName);
        line->setProperty ("format", track->fileFormat);
        line->setProperty ("duration", track->duration);
        line->setProperty ("rating", track->rating);
        printJson (line);
    }

    dumpPlaylists (library.getRootPlaylists (false), 0);
    std::cout.flush();
    return 0;
}

int migrate (const juce::File& older, const juce::File& target, const std::string& mode)
{
    if (! older.existsAsFile())
        return fail ("no older collection at " + older.getFullPathName());

    if (target.existsAsFile() && mode.empty())
        return fail (target.getFullPathName() + " exists: say --merge or --overwrite");

    // The file is read once before anything is touched: a file that cannot be read changes nothing.
    {
        legacy::CollectionReader probe (older);

        if (! probe.load())
        {
            std::cerr << probe.getFailure().describe() << std::endl;
            return 1;
        }
    }

    // Peak files where the program's settings would look first: the default analysis folder.
    obsolete::VlkFinder::getInstance()->addDefaultDirectory (tracks_db::getDefaultPeakFilesDirectory());
    vmod::createCollectionPanelSingletons();

    core::Ref<vmod::Migration> migration;
    {
        const tracks_db::CollectionRepository::OpenProblemHolder held;
        // Overwritten only by the rename at the end: a migration that fails keeps the old one.
        migration = vmod::Migration::create (target, mode != "--overwrite");
        if (migration == nullptr)
            return fail (describeOpenFailure (held, target));
    }

    migration->setShowsWindows (false);
    const bool done = migration->run (older);
    const auto& c = migration->getCounts();
    const auto names = vmod::Migration::getStepNames();

    std::cout << names[0] << ": " << c.tracksRead << " tracks, " << c.playlistsRead << " playlists\n"
              << names[1] << ": " << c.tracksAdded << " tracks added, " << c.missingFiles << " tracks whose files are missing\n"
              << names[2] << ": " << c.tracksPaired << " tracks paired\n"
              << names[3] << ": " << c.playlistsMade << " playlists, " << c.playlistEntries << " entries\n"
              << names[4] << ": " << c.propertiesSet << " properties, " << c.cuePoints << " cue points, " << c.loops << " loops\n"
              << names[5] << ": " << c.peakFilesFound << " peak files found, " << c.analysesWritten << " analyses written\n"
              << names[6] << ": " << c.qualitiesUpdated << " qualities\n"
              << names[7] << ": done" << std::endl;

    if (! done)
    {
        std::cerr << (migration->getFailure().isNotEmpty() ? migration->getFailure() : migration->getFailedStep() + " failed") << std::endl;
        return 1;
    }

    return 0;
}

/** One line per playlist or folder of an imported library's tree, depth first (rekordbox,
    Traktor and VirtualDJ playlist models alike). */
template <typename PlaylistModel>
void dumpPlaylists (const std::vector<core::Ref<PlaylistModel>>& siblings, std::int64_t parentId)
{
    for (const auto& playlist : siblings)
    {
        auto* line = new juce::DynamicObject();
        line->setProperty ("playlist", static_cast<juce::int64> (playlist->id));
        line->setProperty ("parent", static_cast<juce::int64> (parentId));
        line->setProperty ("name", playlist->name);
        line->setProperty ("kind", playlist->folder ? "folder" : "playlist");
        juce::Array<juce::var> entries;
        for (const auto& track : playlist->tracks)
            entries.add (static_cast<juce::int64> (track->id));
        line->setProperty ("entries", entries);
        printJson (line);
        dumpPlaylists (playlist->children, playlist->id);
    }
}

/** Milliseconds rounded to a microsecond, so that the walk in another language prints the same. */
juce::var milliseconds (double value)
{
    return std::round (value * 1000.0) / 1000.0;
}

/** The grid's sections (first beat, tempo, downbeat) and the cue points (index, in, out) of a
    track model of any of the imported libraries. */
template <typename Model>
void setGridAndCues (juce::DynamicObject& line, const Model& track)
{
    const auto grid = track.makeBeatGrid();
    juce::Array<juce::var> sections;
    const auto addSection = [&sections] (const tracks::BeatGridBase& section)
    {
        juce::Array<juce::var> values { milliseconds (section.getFirstBeat (0.0)), section.getBpm (section.getFirstBeat (0.0)),
                                        milliseconds (section.getMasterDownBeatPosition (section.getFirstBeat (0.0))) };
        sections.add (values);
    };
    if (const auto* composed = dynamic_cast<const tracks::ComposedBeatGrid*> (grid.get()))
    {
        for (int i = 0; i < composed->getNumSubGrids(); ++i)
            addSection (*composed->getSubGrid (i));
    }
    else if (! grid->isEmpty())
        addSection (*grid);
    line.setProperty ("grid", sections);

    tracks::CueLoops cues;
    track.fillCueLoops (cues);
    juce::Array<juce::var> points;
    for (int index = 0; index < tracks::CueLoops::maxPoints; ++index)
    {
        tracks::CueLoops::Entry entry;
        if (cues.get (index, entry))
            points.add (juce::Array<juce::var> { index, milliseconds (entry.inMs), milliseconds (entry.outMs) });
    }
    line.setProperty ("cues", points);
}

int dumpRekordbox (const juce::File& file)
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    tracks::RkbLibrary library;
    tracks::RkbLibraryReader reader (library);

    if (! reader.open (file) || ! reader.read())
    {
        std::cerr << reader.getFailure().describe() << std::endl;
        return 1;
    }

    for (const auto& track : library.getTracks())
    {
        auto* line = new juce::DynamicObject();
        line->setProperty ("track", static_cast<juce::int64> (track->id));
        line->setProperty ("title", track->name);
        line->setProperty ("artist", track->artist);
        line->setProperty ("path", track->location);
        line->setProperty ("file", track->fileName);
        if (track->kindIsLast)
            line->setProperty ("kindText", track->kind);
        else
            line->setProperty ("format", track->fileFormat);
        line->setProperty ("album", track->album);
        line->setProperty ("genre", track->genre);
        line->setProperty ("producer", track->composer);
        line->setProperty ("comments", track->comments);
        line->setProperty ("remixer", track->remixer);
        line->setProperty ("label", track->label);
        line->setProperty ("mix", track->mix);
        line->setProperty ("year", track->year);
        line->setProperty ("trackNumber", track->trackNumber);
        line->setProperty ("disc", track->disc);
        line->setProperty ("rating", track->rating);
        line->setProperty ("key", track->key);
        line->setProperty ("bpm", track->bpm);
        line->setProperty ("size", static_cast<juce::int64> (track->size));
        line->setProperty ("duration", static_cast<juce::int64> (track->duration));
        line->setProperty ("bitrate", track->bitrate);

        setGridAndCues (*line, *track);
        printJson (line);
    }

    dumpPlaylists (library.getRootPlaylists(), 0);
    std::cout.flush();
    return 0;
}


/** A Traktor collection or a VirtualDJ database, as dumpRekordbox prints a rekordbox file. */
int dumpXmlLibrary (const juce::File& file, bool traktor)
{
    tracks::LibraryReadingPause::setMilliseconds (0);
    tracks::XmlLibrary library;
    std::unique_ptr<tracks::XmlLibraryReader> reader;
    if (traktor)
        reader = std::make_unique<tracks::TraktorLibraryReader> (library);
    else
        reader = std::make_unique<tracks::VdjLibraryReader> (library);

    if (! reader->open (file) || ! reader->read())
    {
        std::cerr << reader->getFailure().describe() << std::endl;
        return 1;
    }

    for (const auto& track : library.getTracks())
    {
        auto* line = new juce::DynamicObject();
        line->setProperty ("track", static_cast<juce::int64> (track->id));
        line->setProperty ("title", track->title);
        line->setProperty ("artist", track->artist);
        line->setProperty ("path", track->fullPath);
        line->setProperty ("file", track->fileName);
        line->setProperty ("format", track->fileType);
        line->setProperty ("video", track->video);
        line->setProperty ("album", track->album);
        line->setProperty ("genre", track->genre);
        line->setProperty ("producer", track->producer);
        line->setProperty ("comments", track->comments);
        line->setProperty ("remixer", track->remixer);
        line->setProperty ("label", track->label);
        line->setProperty ("mix", track->mix);
        line->setProperty ("year", track->year);
        line->setProperty ("trackNumber", track->trackNumber);
        line->setProperty ("rating", track->rating);
        line->setProperty ("playCount", track->playCount);
        line->setProperty ("key", track->key);
        line->setProperty ("bpm", track->bpm);
        line->setProperty ("size", static_cast<juce::int64> (track->size));
        line->setProperty ("duration", track->duration);
        line->setProperty ("bitrate", track->bitrate);
        line->setProperty ("imported", track->importDate ? juce::var (track->importDate->formatted ("%Y-%m-%d %H:%M:%S")) : juce::var());
        line->setProperty ("gain", track->gain ? juce::var (static_cast<double> (*track->gain)) : juce::var());
        setGridAndCues (*line, *track);
        printJson (line);
    }

    dumpPlaylists (library.getRootPlaylists(), 0);
    std::cout.flush();
    return 0;
}

} // namespace

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);

    const auto argument = [&] (int i) { return i < argc ? std::string (argv[i]) : std::string(); };
    const auto command = argument (1);

    if (command == "-h" || command == "--help" || command.empty())
    {
        std::cout << usage << std::endl;
        return command.empty() ? 2 : 0;
    }

    // "zindo-library COMMAND --help": the forms of that command alone.
    for (int i = 2; i < argc; ++i)
        if (argument (i) == "--help" || argument (i) == "-h")
        {
            juce::StringArray forms;
            bool ofCommand = false;
            for (const auto& line : juce::StringArray::fromLines (usage))
            {
                // A line naming a command starts its form; a line that names none goes on with it.
                if (line.contains ("zindo-library "))
                    ofCommand = line.fromFirstOccurrenceOf ("zindo-library ", false, false).upToFirstOccurrenceOf (" ", false, false)
                                == juce::String (command);
                if (ofCommand)
                    forms.add (line.contains ("zindo-library ") ? "  " + line.fromFirstOccurrenceOf ("zindo-library ", true, false).trimEnd()
                                                                 : "      " + line.trim());
            }
            if (forms.isEmpty())
            {
                std::cerr << usage << std::endl;
                return 2;
            }
            std::cout << "usage:\n" << forms.joinIntoString ("\n") << std::endl;
            return 0;
        }

    // Nothing the commands tell opens a window: every notice goes to standard error.
    stuff::setNoticeTeller ([] (const stuff::Notice& notice)
                            { std::cerr << (notice.title.isNotEmpty() ? notice.title + ": " : juce::String()) << notice.text << std::endl; });

    // No display is needed, and none is opened: the message manager alone, no desktop. JUCE
    // takes ":0" when DISPLAY is unset, which may be another's screen: the progress windows of
    // the commands are pointed at a display no server answers, so that they never show.
    setenv ("DISPLAY", ":65534", 1);
    juce::MessageManager::getInstance();
    tracks::registerTrackSourceSchemes();
    tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    tracks_db::setProgramDataFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brelvox"));
    tracks_db::registerCollectionModule();
    // The export's PRODUCT names the program as the program itself does.
    tracks::setRkbExportProduct ({ program::release::name,
                                   juce::String (program::release::major) + "." + juce::String (program::release::minor) + "."
                                       + juce::String (program::release::build),
                                   program::release::company });

    vmod::CollectionInputPort input;
    port = &input;
    vmod::setCollectionInputHooks ({ [] { return port; }, nullptr });
    vmod::setLibraryTaskRunner ([] (task::Task* work, const std::function<void (task::Task&)>& reader) { stuff::runTaskInline (work, reader); });

    int status = 2;

    if (command == "dump" && argc == 4 && argument (2) == "itunes")
    {
        // A reader alone: no collection, no message manager.
        return dumpITunes (fileArgument (argv[3]));
    }

    if (command == "dump" && argc == 4 && argument (2) == "rekordbox")
        return dumpRekordbox (fileArgument (argv[3]));

    if (command == "dump" && argc == 4 && (argument (2) == "traktor" || argument (2) == "vdj"))
        return dumpXmlLibrary (fileArgument (argv[3]), argument (2) == "traktor");

    if (command == "backup" && (argc == 4 || (argc == 5 && argument (4) == "--media")))
        status = backup (fileArgument (argv[2]), fileArgument (argv[3]), argc == 5);
    else if (command == "migrate" && (argc == 5 || argc == 6) && argument (3) == "--collection"
             && (argc == 5 || argument (5) == "--merge" || argument (5) == "--overwrite"))
        status = migrate (fileArgument (argv[2]), fileArgument (argv[4]), argc == 6 ? argument (5) : std::string());
    else if (command == "export" && argc == 5 && argument (2) == "rekordbox")
        status = exportRekordbox (fileArgument (argv[3]), fileArgument (argv[4]));
    else if (command == "import" && argc >= 6 && argument (4) == "--collection")
    {
        std::string duplicates = "skip-tags", folder = "add";
        bool good = true;
        for (int i = 6; i < argc; i += 2)
        {
            if (argument (i) == "--duplicates" && (argument (i + 1) == "skip-tags" || argument (i + 1) == "load-tags"))
                duplicates = argument (i + 1);
            else if (argument (i) == "--folder" && (argument (i + 1) == "add" || argument (i + 1) == "replace" || argument (i + 1) == "cancel"))
                folder = argument (i + 1);
            else
                good = false;
        }
        const auto format = argument (2);
        if (good && (format == "rekordbox" || format == "traktor" || format == "vdj" || format == "auto"))
            status = importLibrary (format, fileArgument (argv[3]), fileArgument (argv[5]), duplicates, folder);
        else
            std::cerr << usage << std::endl;
    }
    else if (command == "restore" && (argc == 3 || (argc == 5 && argument (3) == "--media-folder")))
        status = restore (fileArgument (argv[2]), argc == 5 ? fileArgument (argv[4]) : juce::File());
    else
        std::cerr << usage << std::endl;

    input.setValue (nullptr);
    vmod::setCollectionInputHooks ({});
    port = nullptr;
    juce::MessageManager::deleteInstance();
    return status;
}
