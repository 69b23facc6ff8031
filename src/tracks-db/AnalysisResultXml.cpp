// The analysis file's element of a result: its writing and its reading from outside.
#include "tracks-db/AnalysisResult.h"

#include "core/OutsideXml.h"
#include "tracks/EmptyBeatGrid.h"

#include <cmath>

namespace tracks_db
{

std::unique_ptr<juce::XmlElement> AnalysisResult::createXml()
{
    // Names made once (see tracks::BeatGridBase::toXml).
    static const juce::Identifier analysisTag ("Analysis"), infoTag ("Info"), tempoName ("Tempo"), gainName ("GainDb"), peakName ("PeakDb"),
        keyName ("Key"), lengthName ("LengthSec");

    auto analysis = std::make_unique<juce::XmlElement> (analysisTag);
    auto* info = new juce::XmlElement (infoTag);
    std::unique_ptr<juce::XmlElement> peakElement, gridElement;

    {
        const juce::ScopedLock sl (lock);
        info->setAttribute (tempoName, tracks::formatGridDouble (tempo));
        info->setAttribute (gainName, std::isnan (gainDb) ? juce::String ("NaN") : tracks::formatGridDouble ((double) gainDb));
        // Written only when measured, so that a result without it reads back the same.
        if (! std::isnan (peakDb))
            info->setAttribute (peakName, tracks::formatGridDouble ((double) peakDb));
        info->setAttribute (keyName, key);
        info->setAttribute (lengthName, tracks::formatGridDouble (length));

        // A result without peaks writes the cleared block: no grains, grain 0.
        peakElement = peaks != nullptr ? peaks->createXml() : PeakData().createXml();
        gridElement = beatGrid->toXml();
        modified = false;
    }

    analysis->addChildElement (info);
    analysis->addChildElement (peakElement.release());

    if (gridElement != nullptr)
        analysis->addChildElement (gridElement.release());

    return analysis;
}

bool AnalysisResult::loadFromXml (const juce::XmlElement& element)
{
    clear();

    const auto* info = tracks::findChildWithExactTag (element, "Info");
    const auto* peak = tracks::findChildWithExactTag (element, "Peak");
    const auto* grid = tracks::findChildWithExactTag (element, "BeatGrid");

    if (element.getTagName() != "Analysis" || info == nullptr)
        return false;

    {
        const auto readTempo = core::doubleAttribute (*info, "Tempo", 0.0);
        const auto gainText = info->getStringAttribute ("GainDb", "NaN");
        const auto readGain = gainText == "NaN" ? std::numeric_limits<float>::quiet_NaN()
                                                : (float) core::doubleAttribute (*info, "GainDb", std::nan (""));

        const juce::ScopedLock sl (lock);
        tempo = std::isfinite (readTempo) ? readTempo : 0.0;
        gainDb = std::isfinite (readGain) ? readGain : std::numeric_limits<float>::quiet_NaN();
        const auto readPeak = static_cast<float> (core::doubleAttribute (*info, "PeakDb", std::nan ("")));
        peakDb = std::isfinite (readPeak) ? readPeak : std::numeric_limits<float>::quiet_NaN();
        key = info->getStringAttribute ("Key");
    }

    juce::String gridError;
    std::unique_ptr<tracks::BeatGridBase> newGrid;

    if (grid != nullptr)
        newGrid = tracks::BeatGridBase::createFromXml (*grid, gridError);

    if (newGrid == nullptr)
    {
        newGrid = std::make_unique<tracks::EmptyBeatGrid>();

        if (gridError.isEmpty())
            gridError = "Error";
    }

    std::shared_ptr<const PeakData> readPeaks;

    if (peak != nullptr)
        readPeaks = PeakData::loadFromXml (*peak);

    {
        const juce::ScopedLock sl (lock);
        std::swap (beatGrid, newGrid);

        if (readPeaks != nullptr)
            peaks = readPeaks;

        modified = false;
    }

    return readPeaks != nullptr || gridError.isEmpty();
}

} // namespace tracks_db
