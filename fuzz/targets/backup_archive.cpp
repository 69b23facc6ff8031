// A collection backup handed over for a restore: a zip archive from anywhere, and its path
// table. Whatever it holds, the restore writes nothing outside the collection folder, the
// analysis folder and the chosen media folder, and every track path it rewrites in the restored
// collection points inside the media.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "core/OutsideText.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "vice/ZipArchive.h"
#include "vmod/CollectionBackup.h"

#include <cstdlib>

#include <sys/stat.h>

namespace
{
/** HOME and the runtime folder inside the work folder while one input is restored. */
struct PrivateHome
{
    explicit PrivateHome (const juce::File& folder)
    {
        for (const char* name : { "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME" })
            if (const char* value = std::getenv (name))
                saved.emplace_back (name, value);
            else
                saved.emplace_back (name, std::string());

        ::setenv ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", folder.getChildFile ("run").getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    ~PrivateHome()
    {
        for (const auto& [name, value] : saved)
            if (value.empty())
                ::unsetenv (name.c_str());
            else
                ::setenv (name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::string>> saved;
};
} // namespace

ZINDO_FUZZ_TARGET
{
    const auto folder = zindo::fuzz::workFolder ("backup");
    const auto archive = folder.getChildFile ("in.zip");
    const auto media = folder.getChildFile ("media");
    const auto home = folder.getChildFile ("home");
    const auto dataFolder = folder.getChildFile ("data");

    // The input as a path table: every place either lands inside the media or nowhere.
    const auto text = core::utf8OrLatin1Text (data, size);
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto restored = vmod::getRestoredMediaFile (media, line);
        if (restored != juce::File() && ! vice::isInsideFolder (restored, media.getChildFile ("media")))
            std::abort();
    }

    if (! archive.replaceWithData (data, size))
        return 0;

    {
        const PrivateHome privateHome (folder);
        folder.getChildFile ("run").createDirectory();
        ::chmod (folder.getChildFile ("run").getFullPathName().toRawUTF8(), 0700);
        media.createDirectory();
        tracks_db::setProgramDataFolder (dataFolder);

        vmod::RestoreLibraryTask restore (archive, media);
        restore.start (nullptr);

        if (restore.wasRestored() && restore.getMediaFolder() != juce::File())
        {
            // The restored collection's tracks: every path the restore rewrote lies in the media
            // folder, and none points at the other folders it wrote.
            tracks_db::CollectionDatabase restored (restore.getRestoredDatabaseFile());
            bool firstRun = false;
            int inside = 0;
            if (restored.openCollection (firstRun))
            {
                sqlite_wrapper::Statement read (restored, "SELECT fullpath FROM " + restored.getTracksTable().getName() + ";");
                if (! restored.prepare (read))
                    std::abort();
                while (read.step() && read.hasRow())
                {
                    const auto path = read.readText();
                    if (! juce::File::isAbsolutePath (path))
                        continue;
                    const juce::File file (path);
                    if (vice::isInsideFolder (file, restore.getMediaFolder()))
                        ++inside;
                    else if (vice::isInsideFolder (file, folder))
                        std::abort();
                }
                read.finalize();
                restored.close();
                if (inside < restore.getPathsChanged())
                    std::abort();
            }
        }
        else if (media.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        {
            std::abort(); // a refused archive leaves nothing behind
        }
    }

    // Nothing lands beside the folders a restore may write.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (! juce::StringArray { "in.zip", "media", "home", "run", "data" }.contains (entry.getFile().getFileName()))
            std::abort();

    media.deleteRecursively();
    home.deleteRecursively();
    dataFolder.deleteRecursively();
    folder.getChildFile ("run").deleteRecursively();
    return 0;
}
