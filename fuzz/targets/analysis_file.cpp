// An analysis file: the result's element read back (peaks in base 64, the beat grid), then
// the reads a deck and a waveform view make of it, and its writing again.
#include "FuzzTarget.h"

#include "core/OutsideXml.h"
#include "core/Ref.h"
#include "tracks-db/AnalysisDocument.h"
#include "tracks-db/AnalysisResult.h"

ZINDO_FUZZ_TARGET
{
    auto limits = tracks_db::analysisFileLimits();
    limits.maximumBytes = 1 << 20;
    const auto reading = core::readXml (data, size, limits);

    if (reading)
    {
        core::Ref<tracks_db::AnalysisResult> result (new tracks_db::AnalysisResult());
        zindo::fuzz::keep (result->loadFromXml (*reading.root));
        zindo::fuzz::keep (result->getTempo() + result->getGainDb() + (double) result->getKey().length());

        if (const auto peaks = result->getPeaks())
        {
            for (int band = -1; band < 4; ++band)
                zindo::fuzz::keep (peaks->getBand (band));

            const auto range = peaks->getGrainRange ({ 1234.5, 1000.0 }, 44100.0);
            zindo::fuzz::keep (range.first + range.second);

            for (const auto& channel : peaks->channels)
                if (channel.size() != (size_t) peaks->entryCount)
                    __builtin_trap();
        }

        std::unique_ptr<tracks::BeatGridBase> grid;
        result->copyBeatGrid (grid);
        zindo::fuzz::keep (grid->getBpm (1000.0));
        zindo::fuzz::keep (result->createXml()->toString().length());
    }

    // The result told its listeners of the load: deliver that, so nothing piles up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    return 0;
}
