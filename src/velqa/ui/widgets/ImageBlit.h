#pragma once

#include "vice/ImageBlit.h"

namespace velqa
{

using vice::BlitSource;
using vice::blitImageAt;

} // namespace velqa
