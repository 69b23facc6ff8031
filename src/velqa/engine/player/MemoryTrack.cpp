#include "velqa/engine/player/MemoryTrack.h"

#include "stuff/ExportRowsCommand.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks/BeatGridBase.h"
#include "tracks/CueLoops.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/player/HotSampleTracks.h"

namespace velqa
{

namespace Ids = tracks::TrackPropertyIds;

namespace
{
const juce::String writeError ("Error while writing.");

lube::Value seconds (double ms)
{
    return lube::Value (std::in_place_type<lube::RelativeTimeType>, ms / 1000.0);
}

/** The wait of a save for the writing thread. */
struct SaveWait
{
    static void completed (void* userData, SampleMemoryReadWriter*, const juce::String& errorText)
    {
        auto* wait = static_cast<SaveWait*> (userData);
        wait->error = errorText;
        wait->done.signal();
    }

    juce::WaitableEvent done;
    juce::String error;
};
} // namespace

MemoryTrack::MemoryTrack (tracks::Track* source) : MemoryTrack (nullptr, source, nullptr)
{
}

MemoryTrack::MemoryTrack (stuff::Rows* owner, tracks::Track* source, std::unique_ptr<tracks::TrackListTrackModel> entry)
    : TrackListTrack (owner, source, std::move (entry))
{
    own[Ids::name] = lube::Value ("Hot_" + source->getValue (Ids::name).toString());
    own[Ids::fileType] = lube::Value (std::in_place_type<tracks::FileFormatType>, std::int32_t (1));
    own[Ids::bitrate] = lube::Value (std::in_place_type<tracks::BitRateType>, std::int32_t (1411));
    own[Ids::sampleRate] = lube::Value (std::in_place_type<lube::SampleRateType>, 44100.0);
    own[Ids::bitdepth] = lube::Value (std::in_place_type<tracks::BitDepthType>, std::uint32_t (16));
    own[Ids::duration] = seconds (0.0);
    for (auto id : { Ids::fullpath, Ids::dateCreated, Ids::fileName, Ids::size })
        own[id] = lube::Value();
}

MemoryTrack::~MemoryTrack()
{
    if (sampleMemory != nullptr)
        if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
            manager->releaseReader (sampleMemory);
    analysis = nullptr;
}

void MemoryTrack::setSampleMemory (ExtendedSampleMemoryReadWriter* memory, double startMs, double lengthMs, double)
{
    auto* manager = MediaFormatManager::getInstance();
    if (memory != nullptr && ! manager->retainReader (memory))
        return;
    if (sampleMemory != nullptr)
        manager->releaseReader (sampleMemory);
    sampleMemory = memory;

    analysis = nullptr;
    if (auto sourceAnalysis = getSourceTrack()->getAnalysisResult (true); sourceAnalysis != nullptr)
    {
        analysis = core::Ref<tracks_db::AnalysisResult> (sourceAnalysis->clone());
        std::unique_ptr<tracks::BeatGridBase> grid;
        analysis->copyBeatGrid (grid);
        if (grid != nullptr)
            if (auto cut = grid->extract (startMs, lengthMs); cut != nullptr)
                analysis->setBeatGrid (*cut);
        analysis->setLength (lengthMs / 1000.0);
    }
    own[Ids::duration] = seconds (lengthMs);
}

ExtendedSampleMemoryReadWriter* MemoryTrack::getReader()
{
    if (sampleMemory == nullptr || ! MediaFormatManager::getInstance()->retainReader (sampleMemory))
        return nullptr;
    return sampleMemory;
}

core::Ref<tracks_db::AnalysisResult> MemoryTrack::getAnalysis() const
{
    static const core::Ref<tracks_db::AnalysisResult> empty (new tracks_db::AnalysisResult());
    return analysis != nullptr ? analysis : empty;
}

bool MemoryTrack::hasFile() const
{
    return getValue (Ids::fullpath).isDefined() && getValue (Ids::fullpath).toString().isNotEmpty();
}

const lube::Value& MemoryTrack::getValue (lube::Id property) const
{
    const auto found = own.find (property);
    return found != own.end() ? found->second : TrackListTrack::getValue (property);
}

bool MemoryTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    if (own.count (property) != 0 || property == lube::Id (12288))
    {
        own[property] = value;
        return true;
    }
    return TrackListTrack::doSetValue (property, value);
}

juce::String MemoryTrack::saveAsFile()
{
    if (sampleMemory == nullptr)
        return {};

    const auto target = makeHotSampleTarget (getValue (Ids::name).toString(), "wav");
    if (target == juce::File())
        return writeError;
    auto output = std::make_unique<juce::FileOutputStream> (target, 16384);
    if (! output->openedOk())
        return writeError;

    SaveWait wait;
    if (! sampleMemory->getSampleMemory().startWriting (output.get(), "wav", 44100.0, 2, 16, SaveWait::completed, &wait))
    {
        // Nothing was written: no empty file is left behind or filed in the collection.
        output.reset();
        target.deleteFile();
        return writeError;
    }
    output.release(); // the writer's now
    wait.done.wait (-1);
    if (wait.error.isNotEmpty())
        return wait.error;

    auto* manager = MediaFormatManager::getInstance();
    manager->renameSharedReader (sampleMemory, target.getFullPathName());

    own[Ids::name] = lube::Value (target.getFileNameWithoutExtension());
    own[Ids::fileName] = lube::Value (std::in_place_type<lube::StringType>, target.getFileName());
    own[Ids::fullpath] = lube::Value (std::in_place_type<tracks::FilePathType>, target.getFullPathName());
    own[Ids::size] = lube::Value (std::in_place_type<lube::BytesType>, static_cast<std::int64_t> (target.getSize()));
    own[Ids::dateCreated] = lube::Value (std::in_place_type<lube::DateAndTimeType>, juce::Time::getCurrentTime());
    getSourceTrack()->setValue (Ids::fileName, own[Ids::fileName]);

    stuff::ExportRowsCommand command ({ core::Ref<stuff::Row> (this) }, getCollectionExportUri());
    command.execute();
    if (! command.getResultRows().empty())
        if (auto* collectionTrack = dynamic_cast<tracks::Track*> (command.getResultRows().front().get()))
        {
            if (analysis != nullptr)
                collectionTrack->updateAnalysis (analysis.get(), true);
            const auto existing = collectionTrack->getCueLoops();
            tracks::CueLoops cues (existing != nullptr ? *existing : tracks::CueLoops());
            cues.setCue (8, 0.0);
            collectionTrack->setCueLoops (cues);
            collectionTrack->setValue (Ids::isSample, lube::Value (std::int32_t (1)));
            analysis = nullptr;
            setSourceTrack (collectionTrack);
            collectionTrack->setValue (Ids::name, getValue (Ids::name));
        }
    return {};
}

} // namespace velqa
