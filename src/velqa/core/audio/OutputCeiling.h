#pragma once

namespace velqa
{

/** The highest level the program's outputs play: the ceiling of the output pairs' limiters (and
    of the recording's), just below full scale so that a limited signal never reaches a sample at
    full scale once written in 16 bits. A deck's automatic gain lifts a track's loudest sample no
    higher, so that the gain alone neither makes the limiters act nor lights the clip lamp. */
inline constexpr double outputCeilingDb = -0.3;

} // namespace velqa
