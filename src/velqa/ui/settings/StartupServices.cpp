#include "velqa/ui/settings/StartupServices.h"

#include "babylon/DateTimeFormat.h"
#include "control/ControllerInfo.h"
#include "core/StandInLog.h"
#include "mapped/PluginRegistry.h"
#include "media/MP3WriterUMCAudioFormat.h"
#include "trace/Traces.h"
#include "transcode/Manager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/HotSampleTracks.h"
#include "velqa/ui/settings/InputChannelPairs.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include <unicode/uclean.h>

namespace velqa
{

namespace
{
bool hasMp3Target (const transcode::Manager& manager)
{
    for (auto* format : manager.getAudioTargetFormats())
        if (dynamic_cast<media::MP3WriterUMCAudioFormat*> (format) != nullptr)
            return true;

    return false;
}
} // namespace

mapped::GraphPluginHolder* getMappedPluginHolder()
{
    return mapped::GraphPluginHolder::getInstance();
}

void registerStartupServices (settings::SettingsManager* store)
{
    core::logStandInCall ("velqa::registerStartupServices");
    trace::trace (trace::here(), "Start-up registrations...");

    // The tempo detection follows "BPM detection range" from the first analysis on.
    if (store != nullptr)
        initialiseBpmDetection (*store);

    // The analysis task and the collection tracks share these two identifiers: they take their
    // numbers now, before any view asks for them.
    AnalysisTask::getResultProperty();
    AnalysisTask::getMissingFileProperty();

    // The collection's memory and partial lists make their rows as the program's hot samples.
    installTrackFactories();

    getAnalysisPool();
    AnalysisTaskOwner::getInstance();

    // The chip plug-in comes before the presets: their circuits are built with it.
    mapped::publishPlugin();
    registerMappingPresets();

    if (auto* audio = AudioIO::getInstanceWithoutCreating();
        audio != nullptr && store != nullptr && InputChannelPairsDropDownsManager::getInstance() == nullptr)
        createInputChannelPairsDropDownsManager (audio->getDeviceManager(), *store, 0, AudioIO::numInputChannels);

    control::ControllerInfo::setDefaultPicture (getDefaultControllerPictureData(), getDefaultControllerPictureSize());

    MediaFormatManager::getInstance();

    // A recording is shared as MP3 with the services that take no WAV.
    if (auto* transcoding = transcode::Manager::getInstance(); transcoding != nullptr && ! hasMp3Target (*transcoding))
        transcoding->addAudioTargetFormat (std::make_unique<media::MP3WriterUMCAudioFormat>());

    trace::trace (trace::here(), "Start-up registrations done.");
}

void releaseInputChannelPairs()
{
    core::logStandInCall ("velqa::releaseInputChannelPairs");
    InputChannelPairsDropDownsManager::deleteInstance();

    babylon::releaseThreadFormatters();
    u_cleanup();
    core::logStandInCall ("u_cleanup");
}

void releaseAnalysisPool()
{
    core::logStandInCall ("velqa::releaseAnalysisPool");
    shutdownBpmDetection();
    AnalysisTaskOwner::deleteInstance();
    deleteAnalysisPool();
}

} // namespace velqa
