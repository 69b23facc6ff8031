#include "control/ControllerInfo.h"

#include "core/StandInLog.h"

#include <atomic>

namespace control
{

namespace
{
std::atomic<const void*> pictureData { nullptr };
std::atomic<std::size_t> pictureSize { 0 };
} // namespace

void ControllerInfo::setDefaultPicture (const void* data, std::size_t size)
{
    core::logStandInCall ("control::ControllerInfo::setDefaultPicture");
    pictureData = data;
    pictureSize = size;
}

const void* ControllerInfo::getDefaultPictureData() noexcept
{
    return pictureData;
}

std::size_t ControllerInfo::getDefaultPictureSize() noexcept
{
    return pictureSize;
}

} // namespace control
