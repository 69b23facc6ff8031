#include "velqa/krelix/HttpServer.h"

#include <gtest/gtest.h>

namespace
{

TEST (HttpRequestReader, KeepsARequestUpToItsBlankLineOrTheBound)
{
    // The blank line may come split over reads.
    velqa::HttpRequestReader split (100);
    EXPECT_FALSE (split.append ("GET / HTTP/1.1\r\nHost: a\r", 24));
    EXPECT_FALSE (split.append ("\n\r", 2));
    EXPECT_TRUE (split.append ("\n", 1));
    EXPECT_EQ (split.getText(), juce::String ("GET / HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_TRUE (split.append ("more", 4));
    EXPECT_EQ (split.getSize(), 27u) << "nothing is taken after the request";

    // Bytes past the bound are dropped, and the request is complete there.
    velqa::HttpRequestReader bounded (10);
    EXPECT_FALSE (bounded.append ("GET /aaaa", 9));
    EXPECT_TRUE (bounded.append ("bbbbbbbb", 8));
    EXPECT_EQ (bounded.getSize(), 10u);
    EXPECT_EQ (bounded.getText(), juce::String ("GET /aaaab"));
}

TEST (HttpRequestReader, BytesThatAreNoTextAreRefused)
{
    velqa::VelqaHttpServer server;

    const struct
    {
        const char* bytes;
        std::size_t size;
        const char* status;
    } cases[] = {
        { "GET /caf\xc3\xa9 HTTP/1.1\r\n\r\n", 23, "HTTP/1.1 404" },
        { "GET /\xff HTTP/1.1\r\n\r\n", 20, "HTTP/1.1 400" },
        { "GET /\xc0\x80 HTTP/1.1\r\n\r\n", 21, "HTTP/1.1 400" },
        { "GET /\xed\xa0\x80 HTTP/1.1\r\n\r\n", 22, "HTTP/1.1 400" },
        { "GET /\0 HTTP/1.1\r\n\r\n", 20, "HTTP/1.1 400" },
        { "GET /\xe2\x82", 7, "HTTP/1.1 400" },      // a sequence cut by the bound
    };

    for (const auto& c : cases)
    {
        velqa::HttpRequestReader request (c.size);
        request.append (c.bytes, c.size);
        EXPECT_TRUE (server.answer (request).startsWith (c.status)) << c.bytes;
    }
}

} // namespace
