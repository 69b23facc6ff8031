#include "vice/ByteSize.h"

#include <limits>

namespace vice
{

namespace
{
constexpr std::int64_t kilobyte = 1024;
constexpr std::int64_t megabyte = 1024 * kilobyte;
constexpr std::int64_t gigabyte = 1024 * megabyte;

juce::String withOneDecimal (std::int64_t bytes, std::int64_t unitSize, const char* unitWord)
{
    return juce::String (static_cast<double> (bytes) / static_cast<double> (unitSize), 1) + " "
           + juce::translate (unitWord);
}
} // namespace

juce::String formatByteSize (std::int64_t bytes)
{
    if (bytes == 0)
        return {};

    if (bytes == 1)
        return "1 " + juce::translate ("Byte");

    if (bytes < kilobyte)
        return juce::String (bytes) + " " + juce::translate ("Bytes");

    if (bytes < megabyte)
        return withOneDecimal (bytes, kilobyte, "KB");

    if (bytes < gigabyte)
        return withOneDecimal (bytes, megabyte, "MB");

    return withOneDecimal (bytes, gigabyte, "GB");
}

void splitByteSize (std::int64_t bytes, int& number, int& unit)
{
    std::int64_t whole = bytes;
    unit = bytesUnit;

    if (bytes >= gigabyte)
    {
        whole = bytes / gigabyte;
        unit = gigabytesUnit;
    }
    else if (bytes >= megabyte)
    {
        whole = bytes / megabyte;
        unit = megabytesUnit;
    }
    else if (bytes >= kilobyte)
    {
        whole = bytes / kilobyte;
        unit = kilobytesUnit;
    }

    number = static_cast<int> (juce::jlimit<std::int64_t> (std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max(), whole));
}

} // namespace vice
