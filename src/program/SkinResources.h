#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace brelvox
{

/** One file of the program's built-in skin: bytes compiled into the program, never freed. */
struct SkinResource
{
    const void* data = nullptr;
    std::size_t size = 0;
};

/** The built-in skin's file of that name: its path relative to the skin folder with
    backslashes as separators ("css\main.css"), compared exactly. A name the skin does not
    hold gives no data (null, size 0). Any thread. */
SkinResource findSkinResource (const juce::String& name);

} // namespace brelvox
