#include "fx/BrakeFx.h"

namespace fx
{

BrakeFx::BrakeFx (int channels) : LengthFx ("Brake", new audio::BrakeUnit (channels)) {}

BrakeFx::~BrakeFx() = default;

} // namespace fx
