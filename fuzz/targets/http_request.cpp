// A request to the tablet remote's web server, as its bytes come from the network (the end of
// the input stands for a time-out): read within the bounds, then answered into memory with its
// body as the answer's text.
#include "FuzzTarget.h"

#include "velqa/krelix/HttpServer.h"

#include <string>

namespace
{
struct Source : velqa::HttpByteSource
{
    Source (const std::uint8_t* d, std::size_t s) : data (d), size (s) {}
    int readByte (int) override { return position < size ? data[position++] : -1; }
    const std::uint8_t* data;
    std::size_t size, position = 0;
};

struct Sink : velqa::HttpByteSink
{
    bool write (const void* d, int n) override
    {
        bytes.append (static_cast<const char*> (d), static_cast<std::size_t> (n));
        return true;
    }
    std::string bytes;
};
} // namespace

ZINDO_FUZZ_TARGET
{
    using velqa::HttpRequestReading;
    Source source (data, size);
    velqa::HttpServerRequest request;
    const auto outcome = HttpRequestReading::read (source, request, velqa::HttpServer::maximumRequestBytes);

    if (source.position > static_cast<std::size_t> (velqa::HttpServer::maximumRequestBytes))
        __builtin_trap();

    if (outcome == HttpRequestReading::Outcome::refused)
        return 0;

    // Every kept line within its bound, and no more lines than the bound.
    int lines = 0;

    for (auto remaining = request.headers; remaining.isNotEmpty(); ++lines)
    {
        if (remaining.upToFirstOccurrenceOf ("\n", false, false).getNumBytesAsUTF8() > (std::size_t) HttpRequestReading::maximumLineBytes)
            __builtin_trap();

        remaining = remaining.fromFirstOccurrenceOf ("\n", false, false);
    }

    if (lines > HttpRequestReading::maximumLines)
        __builtin_trap();

    if (request.isPost && request.body.getNumBytesAsUTF8() > (std::size_t) request.contentLength)
        __builtin_trap();

    // The answer's length is the length of its body.
    request.answer = request.body + request.path;
    Sink sink;
    velqa::HttpResponseWriting::write (request, sink);
    const auto headerEnd = sink.bytes.find ("\n\n");
    const auto lengthAt = sink.bytes.find ("\nContent-Length: ");

    if (headerEnd == std::string::npos || lengthAt == std::string::npos || lengthAt > headerEnd)
        __builtin_trap();

    const auto written = std::stoul (sink.bytes.substr (lengthAt + 17, headerEnd - lengthAt - 17));

    if (written != sink.bytes.size() - headerEnd - 2)
        __builtin_trap();

    zindo::fuzz::keep (sink.bytes.size());
    return 0;
}
