#pragma once

#include "fx/UnitFx.h"

#include <vector>

namespace fx
{

/** One parameter of a catalogue effect: its tweak name, its normalised default and, for a time
    (milliseconds, following the beat), its range. */
struct CatalogueParameter
{
    const char* name;
    double defaultValue;
    bool isTime = false;
    double minimumMs = 0.0;
    double maximumMs = 0.0;
};

/** A unit effect described by a table of parameters, built for a number of channels: its
    tweaks are the parameters of its table (time parameters get the beat-sync tweaks) and its
    unit leaves the signal as it is. Threads as for every effect. */
class CatalogueFx : public UnitFx
{
public:
    CatalogueFx (const juce::String& name, const std::vector<CatalogueParameter>& parameters, int channels);
    ~CatalogueFx() override;

    int getNumOwnTweaks() const override { return static_cast<int> (infos.size()); }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;

private:
    bool valid (int index) const noexcept { return index >= 0 && index < static_cast<int> (infos.size()); }

    std::vector<TweakInfo> infos;
};

} // namespace fx
