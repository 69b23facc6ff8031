#pragma once

#include <cstdint>

namespace program
{

/** What the main window starts from when the settings hold nothing else: owned by the program
    object, read by its settings provider and its window. */
struct WindowDefaults
{
    bool resizable = true;
    bool maximisedByDefault = false;
    /** The window's frame comes from the window manager rather than from JUCE. */
    bool nativeTitleBar = true;
    bool dropShadow = true;
    /** ARGB; 0 takes the window colour of the default look and feel. */
    std::uint32_t backgroundColour = 0;
    int minimumWidth = 1280;
    int minimumHeight = 720;
    int maximumWidth = 2048;
    int maximumHeight = 2048;
    int x = 100;
    int y = 100;
    int width = 1280;
    int height = 720;
};

} // namespace program
