// A beat grid's XML text, and the searches a deck makes on what it holds.
#include "FuzzTarget.h"

#include "core/OutsideXml.h"
#include "tracks/BeatGridBase.h"

ZINDO_FUZZ_TARGET
{
    core::XmlLimits limits;
    limits.maximumBytes = 1 << 20;
    const auto reading = core::readXml (data, size, limits);

    if (! reading)
        return 0;

    juce::String error;
    const auto grid = tracks::BeatGridBase::createFromXml (*reading.root, error);

    if (grid == nullptr || grid->isEmpty())
        return 0;

    for (const double position : { -1000.0, 0.0, 1234.5, 60000.0, 3.6e6 })
    {
        zindo::fuzz::keep (grid->getNextBeat (position, 1, 0.0) + grid->getPreviousBeat (position, 4, 10.0)
                           + grid->getBpm (position) + grid->getFirstBeat (position)
                           + grid->getMasterDownBeatPosition (position));
        zindo::fuzz::keep (grid->getBeatLabel (position).length());
    }

    zindo::fuzz::keep (grid->toXml()->toString().length());
    return 0;
}
