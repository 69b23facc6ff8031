#include "tracks-db/TrackQualities.h"

#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include <cmath>

namespace tracks_db
{

namespace
{

std::int64_t wholeNumber (const lube::Value& value)
{
    const auto number = value.toDouble();
    return std::isfinite (number) ? static_cast<std::int64_t> (number) : 0;
}

} // namespace

bool CollectionTrackQuality::matches (const tracks::Track& track) const
{
    using namespace tracks::TrackPropertyIds;

    const auto kilobits = wholeNumber (track.getValue (bitrate));
    const auto rate = track.getValue (sampleRate).toDouble();
    const auto format = static_cast<int> (wholeNumber (track.getValue (fileType)));
    const auto seconds = track.getValue (duration).toDouble();
    const auto milliseconds = std::isfinite (seconds) ? static_cast<std::int64_t> (std::llround (seconds * 1000.0)) : 0;

    return acceptsDuration (milliseconds, format) && acceptsBitRate (kilobits < 0 ? -kilobits : kilobits, format) &&
           acceptsSampleRate (rate, format);
}

bool CollectionTrackQuality::acceptsSampleRate (double, int) const
{
    return true;
}

UnknownQuality::UnknownQuality() : tracks::TrackQuality (1, "UN") {}

bool UnknownQuality::matches (const tracks::Track&) const
{
    return true;
}

BuggyQuality::BuggyQuality() : CollectionTrackQuality (2, "BG") {}

bool BuggyQuality::acceptsBitRate (std::int64_t kilobitsPerSecond, int) const
{
    return kilobitsPerSecond != 0;
}

bool BuggyQuality::acceptsDuration (std::int64_t, int) const
{
    return true;
}

GradedQuality::GradedQuality (std::int32_t number, const juce::String& code, int leastRate, int leastAacRate)
    : CollectionTrackQuality (number, code), leastBitRate (leastRate), leastAacBitRate (leastAacRate)
{
}

bool GradedQuality::acceptsBitRate (std::int64_t kilobitsPerSecond, int fileFormat) const
{
    return kilobitsPerSecond >= (fileFormat == aacFormat ? leastAacBitRate : leastBitRate);
}

bool GradedQuality::acceptsDuration (std::int64_t milliseconds, int) const
{
    return milliseconds > 0;
}

PoorQuality::PoorQuality() : GradedQuality (3, "PO", 96, 64) {}
AverageQuality::AverageQuality() : GradedQuality (4, "AV", 128, 96) {}
GoodQuality::GoodQuality() : GradedQuality (5, "GO", 192, 160) {}
GreatQuality::GreatQuality() : GradedQuality (6, "GR", 256, 192) {}
PerfectQuality::PerfectQuality() : GradedQuality (7, "PE", 320, 256) {}

void registerQualities()
{
    auto& registry = tracks::TrackQualityRegistry::getInstance();

    for (auto* quality : std::initializer_list<tracks::TrackQuality*>{
             new UnknownQuality(), new BuggyQuality(), new PoorQuality(), new AverageQuality(), new GoodQuality(),
             new GreatQuality(), new PerfectQuality()})
    {
        const core::Ref<tracks::TrackQuality> kept (quality);

        if (registry.indexOf (quality->getValue()) < 0)
            registry.add (quality);
    }
}

} // namespace tracks_db
