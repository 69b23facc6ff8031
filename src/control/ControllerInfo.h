#pragma once

#include <cstddef>

namespace control
{

/** What the controller pages show of a controller. So far only the picture shown for a
    controller that has none of its own. */
class ControllerInfo
{
public:
    /** The image data (not copied; static data of the program) and its size in bytes. */
    static void setDefaultPicture (const void* data, std::size_t size);

    static const void* getDefaultPictureData() noexcept;
    static std::size_t getDefaultPictureSize() noexcept;
};

} // namespace control
