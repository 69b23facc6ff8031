#include "hid_control/ReportDescriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace hid_control
{

namespace
{
struct Globals
{
    std::int64_t reportSize = 0;
    std::int64_t reportCount = 0;
    int reportId = 0;
};

constexpr std::int64_t maximumReportBits = 65536 * 8;
constexpr std::size_t maximumStackDepth = 32;
} // namespace

ReportDescriptorSummary parseReportDescriptor (const std::uint8_t* data, std::size_t size) noexcept
{
    ReportDescriptorSummary summary;

    if (data == nullptr)
        return summary;

    Globals globals;
    std::vector<Globals> stack;
    std::map<int, std::int64_t> inputBits, outputBits;
    std::size_t i = 0;

    while (i < size)
    {
        const auto prefix = data[i++];

        if (prefix == 0xfe) // a long item: its size, its tag, its data; nothing we read
        {
            if (i + 2 > size)
                break;
            i += 2u + data[i];
            continue;
        }

        const std::size_t length = (prefix & 3) == 3 ? 4 : (prefix & 3);

        if (i + length > size)
            break;

        std::uint32_t value = 0;
        for (std::size_t b = 0; b < length; ++b)
            value |= static_cast<std::uint32_t> (data[i + b]) << (8 * b);
        i += length;

        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;

        if (type == 1) // global
        {
            switch (tag)
            {
                case 7: globals.reportSize = value; break;
                case 8: globals.reportId = static_cast<int> (value & 0xff); summary.usesReportIds = true; break;
                case 9: globals.reportCount = value; break;
                case 10: if (stack.size() < maximumStackDepth) stack.push_back (globals); break;
                case 11: if (! stack.empty()) { globals = stack.back(); stack.pop_back(); } break;
                default: break;
            }
        }
        else if (type == 0 && (tag == 8 || tag == 9)) // Input or Output
        {
            auto& bits = (tag == 8 ? inputBits : outputBits)[globals.reportId];
            bits = std::min (maximumReportBits, bits + std::min (maximumReportBits, std::min (maximumReportBits, globals.reportSize) * std::min (maximumReportBits, globals.reportCount)));
        }
    }

    const auto longest = [] (const std::map<int, std::int64_t>& reports)
    {
        std::int64_t most = 0;
        for (const auto& [id, bits] : reports)
            most = std::max (most, bits);
        return most == 0 ? 0 : static_cast<int> ((most + 7) / 8) + 1;
    };

    summary.inputReportLength = longest (inputBits);
    summary.outputReportLength = longest (outputBits);
    return summary;
}

} // namespace hid_control
