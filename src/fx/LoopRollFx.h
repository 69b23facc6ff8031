#pragma once

#include "audio/LoopRollUnit.h"
#include "fx/LengthFx.h"

namespace fx
{

using LoopRollParametersWrapper = LengthParametersWrapper<audio::LoopRollUnit>;

/** The loop-roll effect ("LoopRoll"): started, the first "Length" of the sound repeats, each
    loop point blended; stopped, the live sound returns. */
class LoopRollFx : public LengthFx<audio::LoopRollUnit>
{
public:
    explicit LoopRollFx (int channels = 2);
    ~LoopRollFx() override;
};

} // namespace fx
