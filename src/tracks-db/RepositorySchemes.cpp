#include "tracks-db/RepositorySchemes.h"

#include "tracks-db/AnalysisStatus.h"
#include "tracks-db/AuxiliaryRepositories.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RekordboxExports.h"
#include "tracks-db/SharedDrawables.h"
#include "tracks-db/TrackListModels.h"
#include "tracks-db/TrackQualities.h"

#include "itracks/ITunesRepository.h"
#include "lube/IdRegistry.h"
#include "stuff/RepositoryRegistry.h"

namespace tracks_db
{

namespace
{
juce::String& itunesLibraryPath()
{
    static juce::String path;
    return path;
}
} // namespace

const juce::String& getITunesLibraryPath() { return itunesLibraryPath(); }
void setITunesLibraryPath (const juce::String& path) { itunesLibraryPath() = path; }

stuff::RepositoryRoot makeDatabaseKey (const juce::String& authority) { return { databaseTracksScheme, authority }; }
stuff::RepositoryRoot makeFileKey (const juce::String&) { return { fileTracksScheme, {} }; }
stuff::RepositoryRoot makeRemoteKey (const juce::String&) { return { remoteTracksScheme, {} }; }
stuff::RepositoryRoot makeITunesKey (const juce::String& authority)
{
    return { itunesTracksScheme, authority.isNotEmpty() ? authority : getITunesLibraryPath() };
}
stuff::RepositoryRoot makePrepareKey (const juce::String& authority) { return { prepareTracksScheme, authority }; }
stuff::RepositoryRoot makeMemoryKey (const juce::String& authority) { return { memoryTracksScheme, authority }; }
stuff::RepositoryRoot makeAutoPlayKey (const juce::String& authority) { return { autoTracksScheme, authority }; }
stuff::RepositoryRoot makePartialKey (const juce::String& authority) { return { partialTracksScheme, authority }; }

//==============================================================================
juce::String DatabaseRepositoryScheme::getDisplayName() const { return juce::translate ("Database"); }
juce::String DatabaseRepositoryScheme::getName() const { return databaseTracksScheme; }
stuff::Repository* DatabaseRepositoryScheme::createRepository() const { return new CollectionRepository(); }

juce::String AutoPlayRepositoryScheme::getDisplayName() const { return juce::translate ("Auto Play"); }
juce::String AutoPlayRepositoryScheme::getName() const { return autoTracksScheme; }
stuff::Repository* AutoPlayRepositoryScheme::createRepository() const { return new AutoPlayRepository(); }

juce::String PrepareRepositoryScheme::getDisplayName() const { return juce::translate ("Prepare"); }
juce::String PrepareRepositoryScheme::getName() const { return prepareTracksScheme; }
stuff::Repository* PrepareRepositoryScheme::createRepository() const { return new PrepareRepository(); }

juce::String MemoryRepositoryScheme::getDisplayName() const { return juce::translate ("Memory"); }
juce::String MemoryRepositoryScheme::getName() const { return memoryTracksScheme; }
stuff::Repository* MemoryRepositoryScheme::createRepository() const { return new MemoryRepository(); }

juce::String PartialRepositoryScheme::getDisplayName() const { return juce::translate ("Partial"); }
juce::String PartialRepositoryScheme::getName() const { return partialTracksScheme; }
stuff::Repository* PartialRepositoryScheme::createRepository() const { return new PartialRepository(); }

juce::String ITunesRepositoryScheme::getDisplayName() const { return "iTunes"; }
juce::String ITunesRepositoryScheme::getName() const { return itunesTracksScheme; }
stuff::Repository* ITunesRepositoryScheme::createRepository() const { return new itracks::ITunesRepository ("iTunes"); }

//==============================================================================
void registerRepositorySchemes()
{
    auto* schemes = stuff::RepositorySchemeRegistry::getInstance();
    if (schemes == nullptr)
        return;

    schemes->registerScheme<DatabaseRepositoryScheme> (databaseTracksScheme);
    schemes->registerScheme<AutoPlayRepositoryScheme> (autoTracksScheme);
    schemes->registerScheme<PrepareRepositoryScheme> (prepareTracksScheme);
    schemes->registerScheme<MemoryRepositoryScheme> (memoryTracksScheme);
    schemes->registerScheme<PartialRepositoryScheme> (partialTracksScheme);
    schemes->registerScheme<ITunesRepositoryScheme> (itunesTracksScheme);
}

void registerCollectionModule()
{
    getSharedDrawables();

    registerTrackListPropertyNames();
    registerQualities();
    registerAnalysisStatusType();
    registerRekordboxExports();
    registerRepositorySchemes();
}

} // namespace tracks_db
