// A web answer as the online services read it: the bytes up to the first blank line are the
// header block, fed line by line to the transfer's header reader (status line, header map,
// "HTTPStatusCode"); the rest is the body, read as a JSON answer.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "core/WebFetch.h"
#include "remote_media/WebRequests.h"

#include <string>

ZINDO_FUZZ_TARGET
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    const auto end = bytes.find ("\r\n\r\n");
    const auto block = end == std::string::npos ? bytes : bytes.substr (0, end + 4);
    const auto body = end == std::string::npos ? std::string() : bytes.substr (end + 4);

    if (const auto headers = core::readHeaderBlock (block))
    {
        const auto map = remote_media::toResponseHeaders (*headers);
        zindo::fuzz::keep (map.size() + map["HTTPStatusCode"].getIntValue());
    }

    const auto text = core::strictUtf8Text (body.data(), body.size()).value_or (juce::String());
    const auto json = remote_media::parseJsonAnswer (text);
    zindo::fuzz::keep (json.isVoid());
    return 0;
}
