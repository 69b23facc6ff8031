#pragma once

// The released program's name, version and maker, in one place: the program names itself
// with them, and the command-line tools that write files in its name (the rekordbox export's
// PRODUCT element) name it the same way. Header only, so that a tool needs no program library.

namespace program::release
{
inline constexpr const char* name = "Zindo";
inline constexpr const char* company = "Brelvox Corporation";
inline constexpr int major = 3, minor = 2, build = 0;
inline constexpr const char* stage = "Release";
} // namespace program::release
