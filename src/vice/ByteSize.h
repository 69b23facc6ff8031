#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vice
{

/** A byte count as people read it: "" for 0, "1 Byte", "1023 Bytes", then one decimal place
    of the largest unit that keeps the number at 1 or more ("1.5 KB", "2.0 MB", "4.7 GB").
    Negative counts are written as bytes. The unit words are translated. Any thread that may
    read the program-wide translation (the message thread). */
juce::String formatByteSize (std::int64_t bytes);

/** The units of splitByteSize, in the order an editor lists them. */
enum ByteSizeUnit : int
{
    bytesUnit = 0,
    kilobytesUnit = 1,
    megabytesUnit = 2,
    gigabytesUnit = 3
};

/** A byte count cut into a whole number of the largest unit that keeps it at 1 or more (the
    remainder is dropped): 1536 gives 1 and kilobytesUnit. Counts below 1024, and negative
    counts, stay in bytes. A number beyond the 32-bit range (exabytes) is held at its limit.
    Any thread. */
void splitByteSize (std::int64_t bytes, int& number, int& unit);

} // namespace vice
