// Any XML from outside: the safe reader must answer a tree or a refusal, within its bounds; the
// streaming reader of large files accepts nothing the document reader refuses.
#include "FuzzTarget.h"

#include "core/OutsideXml.h"
#include "core/OutsideXmlStream.h"

#include <cstdlib>

namespace
{
struct Count final : core::XmlEventHandler
{
    void startElement (std::string_view, const char* const* attributes) override
    {
        ++elements;
        for (auto* a = attributes; *a != nullptr; a += 2)
            ++attributeCount;
    }
    void endElement (std::string_view, std::string_view text) override { textBytes += text.size(); }
    std::size_t elements = 0, attributeCount = 0, textBytes = 0;
};
} // namespace

ZINDO_FUZZ_TARGET
{
    core::XmlLimits limits;
    limits.maximumBytes = 1 << 20;
    const auto reading = core::readXml (data, size, limits);

    if (reading)
        zindo::fuzz::keep (reading.root->toString().length() + reading.root->getAllSubText().toUpperCase().length());
    else
        zindo::fuzz::keep (reading.error.length());

    core::XmlStreamLimits streamLimits;
    streamLimits.maximumBytes = limits.maximumBytes;
    streamLimits.maximumDepth = limits.maximumDepth;
    streamLimits.chunkBytes = 64;
    Count count;
    core::XmlEventReader stream (count, streamLimits);
    const auto outcome = stream.readBytes (data, size, "fuzz.xml");
    zindo::fuzz::keep (count.elements + count.textBytes);

    // The streaming reader is the stricter: what it takes, the document reader takes too (an
    // element with more attributes than that reader keeps aside).
    if (outcome == core::XmlEventReader::Outcome::done && ! reading && count.attributeCount <= 1024)
        std::abort();

    return 0;
}
