#pragma once

#include "audio/BrakeUnit.h"
#include "fx/LengthFx.h"

namespace fx
{

using BrakeParametersWrapper = LengthParametersWrapper<audio::BrakeUnit>;

/** The brake effect ("Brake"): started, the sound slows from normal speed to a stop over
    "Length", like a turntable whose motor is switched off; stopped, the live sound returns. */
class BrakeFx : public LengthFx<audio::BrakeUnit>
{
public:
    explicit BrakeFx (int channels = 2);
    ~BrakeFx() override;
};

} // namespace fx
