#pragma once

#include "video_capture/CaptureDevices.h"

namespace video
{

/** The renderer opens its cameras through the process's capture layer, which the program's
    camera preview shares. */
using video_capture::CaptureDevice;
using video_capture::CaptureDevices;
using video_capture::Picture;

} // namespace video
