#pragma once

#include <cstddef>

namespace video::assets
{

/** One file compiled into the plug-in: its exact, case-sensitive name and its bytes. */
struct Entry
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

/** The shader collection (sources, include files and program scripts) and the image
    collection, each in the order the archive lists them. */
extern const Entry shaderEntries[];
extern const int shaderEntryCount;
extern const Entry imageEntries[];
extern const int imageEntryCount;

} // namespace video::assets
