#include "velqa/engine/player/HotSampleTracks.h"

#include "stuff/ExportRowsCommand.h"
#include "tracks-db/HotSampleTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TrackListModels.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"

namespace velqa
{

namespace
{
/** The video plug-in's flags for a new partial track (0 without the plug-in). */
int hotSamplingMode()
{
    auto* plugins = PluginManager::getInstanceWithoutCreating();
    return plugins != nullptr ? plugins->getHotSamplingMode() : 0;
}

template <class Row>
core::Ref<Row> exportInto (tracks::Track& deckTrack, const juce::String& listUri)
{
    stuff::ExportRowsCommand command ({ core::Ref<stuff::Row> (&deckTrack) }, listUri);
    command.execute();
    for (auto& row : command.getResultRows())
        if (auto* made = dynamic_cast<Row*> (row.get()))
            return core::Ref<Row> (made);
    return {};
}

/** The title as one file name that cannot leave its folder. */
juce::String safeFileName (const juce::String& title)
{
    juce::String name;
    for (auto c : title)
    {
        if (c < 0x20 || c == 0x7f)
            continue;
        name += juce::String ("/\\:*?\"<>|").containsChar (c) ? juce::juce_wchar ('_') : c;
    }
    name = name.trim();
    while (name.startsWithChar ('.'))
        name = name.substring (1).trimStart();
    name = name.trimCharactersAtEnd (". ");
    if (name.isEmpty())
        name = "Hot_Sample";
    return name.substring (0, 200);
}
} // namespace

core::Ref<PartialTrack> createPartialTrack (tracks::Track& deckTrack)
{
    return exportInto<PartialTrack> (deckTrack, tracks_db::PartialHotSamples::listUri);
}

core::Ref<MemoryTrack> createMemoryTrack (tracks::Track& deckTrack)
{
    return exportInto<MemoryTrack> (deckTrack, tracks_db::MemoryHotSamples::listUri);
}

void installHotSampleRowFactories (tracks_db::PartialHotSamples& partial, tracks_db::MemoryHotSamples& memory)
{
    partial.setRowFactory ([] (tracks::Track& source) -> core::Ref<tracks::Track> {
        return core::Ref<tracks::Track> (new PartialTrack (&source, hotSamplingMode()));
    });
    memory.setRowFactory ([] (tracks::Track& source) -> core::Ref<tracks::Track> {
        return core::Ref<tracks::Track> (new MemoryTrack (&source));
    });
}

void installTrackFactories()
{
    tracks_db::MemoryTracks::setMemoryTrackMaker (
        [] (stuff::Rows* owner, tracks::Track* track, std::unique_ptr<tracks::TrackListTrackModel> entry) -> tracks::TrackListTrack* {
            return new MemoryTrack (owner, track, std::move (entry));
        });
    // The entry keeps the video link's offset and tempo ratio; the row plays the whole track.
    tracks_db::PartialTracks::setPartialTrackMaker ([] (stuff::Rows* owner, tracks::Track* track,
                                                        std::unique_ptr<tracks::TrackListTrackModel> entry, double,
                                                        double) -> tracks::TrackListTrack* {
        return new PartialTrack (owner, track, std::move (entry), hotSamplingMode());
    });
}

juce::String getCollectionExportUri()
{
    return tracks_db::databaseTracksScheme + "://";
}

juce::File makeHotSampleTarget (const juce::String& title, const juce::String& extension)
{
    auto* manager = MediaFormatManager::getInstanceWithoutCreating();
    const auto folder = manager != nullptr ? manager->getUserSamplesDirectory()
                                           : MediaSettings::getDefaultSamplesDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};

    const auto name = safeFileName (title);
    auto target = folder.getChildFile (name + "." + extension);
    for (int n = 0; target.exists(); ++n)
        target = folder.getChildFile (name + "_" + juce::String (n) + "." + extension);
    return target.getParentDirectory() == folder ? target : juce::File();
}

} // namespace velqa
