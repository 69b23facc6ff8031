// A request to the tablet remote's web server, as its bytes come from the network: in pieces
// (the first byte chooses their size), kept up to the header's blank line or the bound, made
// text only through strict UTF-8 and answered.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "velqa/krelix/HttpServer.h"

#include <algorithm>

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    static velqa::VelqaHttpServer server;
    // A small bound, so that inputs reach it.
    static constexpr std::size_t limit = 4096;
    const std::size_t piece = (data[0] % 64) + 1;
    velqa::HttpRequestReader request (limit);
    std::size_t given = 1;

    while (given < size && ! request.append (data + given, std::min (piece, size - given)))
        given += std::min (piece, size - given);

    // What was kept is the input's start: all of it while the request is not complete, else
    // up to the piece that brought its first blank line or reached the bound.
    static constexpr char blankLine[] = "\r\n\r\n";
    const auto* rest = data + 1;
    const auto kept = request.getSize();
    const auto* blank = std::search (rest, data + size, blankLine, blankLine + 4);
    const auto blankEnd = blank == data + size ? size : (std::size_t) (blank - rest) + 4;
    const auto completeAt = std::min (limit, blankEnd);

    if (kept > limit || kept > size - 1)
        __builtin_trap();

    if (! request.isComplete() && (kept != size - 1 || completeAt <= kept))
        __builtin_trap();

    if (request.isComplete() && (kept < completeAt || kept >= completeAt + piece))
        __builtin_trap();

    if (request.getText().has_value() != core::isStrictUtf8 (rest, request.getSize()))
        __builtin_trap();

    zindo::fuzz::keep (server.answer (request).length());
    return 0;
}
