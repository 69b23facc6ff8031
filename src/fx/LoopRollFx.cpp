#include "fx/LoopRollFx.h"

namespace fx
{

LoopRollFx::LoopRollFx (int channels) : LengthFx ("LoopRoll", new audio::LoopRollUnit (channels)) {}

LoopRollFx::~LoopRollFx() = default;

} // namespace fx
