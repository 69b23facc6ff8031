#include "remote_media/SeekableWebInputStream.h"
#include "remote_media/WebRequests.h"

#include "support/LoopbackHttpStub.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include <numeric>

using zindo::test::LoopbackHttpStub;

namespace
{

// Keeps every wait it was asked for, and spends none of them.
class RecordingClock : public remote_media::RetryClock
{
public:
    RecordingClock() { previous = remote_media::setRetryClock (this); }
    ~RecordingClock() override { remote_media::setRetryClock (previous); }

    bool wait (int milliseconds) override
    {
        waits.push_back (milliseconds);
        return true;
    }

    std::vector<int> waits;
    remote_media::RetryClock* previous = nullptr;
};

juce::URL refusedAddress()
{
    return juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpStub::getRefusingPort()) + "/track");
}

std::string bytesOf (std::size_t size)
{
    std::string bytes (size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = (char) ((i * 7 + i / 251) & 0xff);
    return bytes;
}

juce::File writeTemporaryFile (const juce::String& name, const std::string& content)
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-web-requests-" + juce::String (getpid())).getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (content.data(), content.size());
    return file;
}

} // namespace

//==============================================================================
TEST (OpenWebStream, RetriesAsItsModeSaysAndLeavesTheAnswerUntouchedWhenAllFail)
{
    struct Case
    {
        int mode;
        std::vector<int> waits;
    };

    const Case cases[] = {
        { 0, {} },
        { 1, { 1 } },
        { 2, { 200, 400, 800, 1600 } },
        { 3, { 400, 800, 1200, 1600 } },
        { 7, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("retry mode " + std::to_string (c.mode));

        // Attempts are counted where they arrive: a server that hangs up gives no stream.
        LoopbackHttpStub stub;
        LoopbackHttpStub::Route hangUp;
        hangUp.behaviour = LoopbackHttpStub::Behaviour::hangUp;
        stub.setRoute ("/track", hangUp);

        RecordingClock clock;
        int status = -5;
        juce::StringPairArray headers;
        headers.set ("Kept", "yes");

        EXPECT_EQ (remote_media::openWebStream (juce::URL (stub.getAddress() + "/track"), 0, c.mode, {}, &status, &headers), nullptr);
        EXPECT_EQ (clock.waits, c.waits);
        EXPECT_EQ (stub.getRequestCount(), c.waits.size() + 1);
        EXPECT_EQ (status, -5);
        EXPECT_EQ (headers.size(), 1);

        // A closed port takes the same schedule.
        clock.waits.clear();
        EXPECT_EQ (remote_media::openWebStream (refusedAddress(), 0, c.mode, {}, &status, &headers), nullptr);
        EXPECT_EQ (clock.waits, c.waits);
        EXPECT_EQ (status, -5);
    }

    EXPECT_EQ (std::accumulate (cases[2].waits.begin(), cases[2].waits.end(), 0), 3000);
    EXPECT_EQ (std::accumulate (cases[3].waits.begin(), cases[3].waits.end(), 0), 4000);
}

TEST (OpenWebStream, ReportsTheStatusAndHeadersOfTheAnswerItGot)
{
    LoopbackHttpStub stub;
    LoopbackHttpStub::Route route;
    route.status = 404;
    route.body = "gone";
    route.headers = { "X-Service: one", "X-Service: two" };
    stub.setRoute ("/missing", route);

    RecordingClock clock;
    int status = 0;
    juce::StringPairArray headers;
    headers.set ("Stale", "yes");

    auto stream = remote_media::openWebStream (juce::URL (stub.getAddress() + "/missing"), 0, 2, "X-Asked: 1", &status, &headers);

    ASSERT_NE (stream, nullptr);
    EXPECT_TRUE (clock.waits.empty());
    EXPECT_EQ (status, 404);
    EXPECT_EQ (headers["HTTPStatusCode"], "404");
    EXPECT_EQ (headers["X-Service"], "one,two");
    EXPECT_FALSE (headers.containsKey ("Stale"));
    EXPECT_EQ (stream->readEntireStreamAsString(), "gone");
    EXPECT_EQ (stub.getRequests().at (0).header ("X-Asked"), "1");

    EXPECT_EQ (remote_media::openWebStream (juce::URL (stub.getAddress() + "/missing"), 2, 0, {}, nullptr, nullptr), nullptr);
}

//==============================================================================
TEST (ReadUrlWithVerb, PutsParametersFilesAndHeadersWhereTheVerbAndSwitchesSay)
{
    LoopbackHttpStub stub;
    stub.setAnswer (201, "{\"id\":7}", "application/json");

    const auto audio = writeTemporaryFile ("mix.mp3", "ID3 audio bytes");
    const auto picture = writeTemporaryFile ("cover.png", "PNG picture bytes");
    const juce::URL base (stub.getAddress() + "/tracks");
    const auto withParameters = base.withParameter ("title", "A mix & more").withParameter ("sharing", "public");

    struct Case
    {
        const char* name;
        remote_media::WebUrl url;
        juce::String verb, contentType, extraHeaders;
        bool parametersInBody, forceMultipart;
        // expectations
        std::string path, bodyType, body;
        std::vector<std::string> partNames;
    };

    const Case cases[] = {
        { "GET keeps the parameters in the address", withParameters, "GET", {}, {}, true, false,
          "/tracks?title=A%20mix%20%26%20more&sharing=public", "", "", {} },
        { "POST sends body parameters form-encoded", withParameters, "POST", {}, {}, true, false,
          "/tracks", "application/x-www-form-urlencoded", "title=A%20mix%20%26%20more&sharing=public", {} },
        { "POST with its own content type", withParameters, "POST", "text/plain", {}, true, false,
          "/tracks", "text/plain", "title=A%20mix%20%26%20more&sharing=public", {} },
        { "PUT with the parameters in the address", withParameters, "PUT", {}, {}, false, false,
          "/tracks?title=A%20mix%20%26%20more&sharing=public", "application/x-www-form-urlencoded", "", {} },
        { "one file alone is the raw body", remote_media::WebUrl (base).withFileToUpload ("track", audio, "audio/mpeg"), "PUT", {}, {}, true, false,
          "/tracks", "audio/mpeg", "ID3 audio bytes", {} },
        { "one file forced into a multipart body", remote_media::WebUrl (base).withFileToUpload ("track", audio, "audio/mpeg"), "POST", {}, {}, true, true,
          "/tracks", "multipart/form-data", "", { "track" } },
        { "fields first, then files", remote_media::WebUrl (withParameters).withFileToUpload ("track", audio, "audio/mpeg").withFileToUpload ("artwork", picture, "image/png"),
          "POST", {}, {}, true, false, "/tracks", "multipart/form-data", "", { "title", "sharing", "track", "artwork" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        stub.clearRequests();
        juce::StringPairArray headers;

        const auto answer = remote_media::readUrlWithVerb (c.url, nullptr, nullptr, "Authorization: OAuth x", c.contentType,
                                                           c.verb, c.parametersInBody, c.forceMultipart, &headers);

        EXPECT_EQ (answer, "{\"id\":7}");
        EXPECT_EQ (headers["HTTPStatusCode"], "201");
        EXPECT_EQ (headers["Content-Type"], "application/json");

        const auto requests = stub.getRequests();
        ASSERT_EQ (requests.size(), 1u);
        const auto& request = requests[0];
        EXPECT_EQ (request.method, c.verb.toStdString());
        EXPECT_EQ (request.path, c.path);
        EXPECT_EQ (request.header ("Authorization"), "OAuth x");
        EXPECT_EQ (request.header ("Content-Type").substr (0, c.bodyType.size()), c.bodyType);

        if (c.partNames.empty())
        {
            EXPECT_EQ (request.body, c.body);
            continue;
        }

        std::vector<std::string> names;
        for (const auto& part : request.parts)
            names.push_back (part.name);
        EXPECT_EQ (names, c.partNames);

        for (const auto& part : request.parts)
        {
            if (part.name == "title")
                EXPECT_EQ (part.data, "A mix & more");
            if (part.name == "track")
            {
                EXPECT_EQ (part.data, "ID3 audio bytes");
                EXPECT_EQ (part.fileName, "mix.mp3");
                EXPECT_EQ (part.contentType, "audio/mpeg");
            }
        }
    }

    audio.getParentDirectory().deleteRecursively();
}

TEST (ReadUrlWithVerb, EndsEveryExtraHeaderLineAndReportsProgressUntilTheCallerStops)
{
    LoopbackHttpStub stub;
    stub.setAnswer (200, "ok");
    const auto file = writeTemporaryFile ("big.wav", bytesOf (3 << 20));

    struct Progress
    {
        int calls = 0, lastSent = 0, lastTotal = 0;
        bool stopAtHalf = false;
    } progress;

    auto callback = [] (void* context, int sent, int total)
    {
        auto& p = *static_cast<Progress*> (context);
        ++p.calls;
        p.lastSent = sent;
        p.lastTotal = total;
        return ! (p.stopAtHalf && sent > total / 2);
    };

    const auto url = remote_media::WebUrl (juce::URL (stub.getAddress() + "/upload")).withFileToUpload ("file", file, "audio/wav");

    // Two lines, the last without its line break, and a stray blank line between.
    EXPECT_EQ (remote_media::readUrlWithVerb (url, callback, &progress, "X-One: 1\r\n\r\nX-Two: 2", {}, "POST", true, false, nullptr), "ok");
    const auto request = stub.getRequests().at (0);
    EXPECT_EQ (request.header ("X-One"), "1");
    EXPECT_EQ (request.header ("X-Two"), "2");
    EXPECT_EQ (request.body.size(), (std::size_t) 3 << 20);
    EXPECT_GT (progress.calls, 0);
    EXPECT_EQ (progress.lastTotal, 3 << 20);
    EXPECT_EQ (progress.lastSent, 3 << 20);

    progress = {};
    progress.stopAtHalf = true;
    EXPECT_EQ (remote_media::readUrlWithVerb (url, callback, &progress, {}, {}, "POST", true, false, nullptr), "");

    file.getParentDirectory().deleteRecursively();
}

TEST (ReadUrl, AnswersEmptyTextOrAVoidValueWhenTheAnswerIsMissingOversizedOrUnreadable)
{
    LoopbackHttpStub stub;
    LoopbackHttpStub::Route route;

    route.body = "{\"a\":[1,2,{\"b\":\"c\"}]}";
    stub.setRoute ("/json", route);
    route.body = std::string (remote_media::maximumAnswerBytes + 1, ' ');
    stub.setRoute ("/huge", route);
    route.body = std::string (100000, '[');
    stub.setRoute ("/deep", route);
    route.body = "{\"id\":7000000000000000000000}";
    stub.setRoute ("/long-number", route);
    route.body = "[1.5e-12345678901]";
    stub.setRoute ("/long-exponent", route);
    route.body = "{\"id\":123456789012345678,\"b\":-123456789012345678.12345678901234567890123,\"c\":2.5E+123456789}";
    stub.setRoute ("/longest-number", route);
    route.body = "\xff\xfe not text";
    stub.setRoute ("/binary", route);
    route.body = "ok";
    route.headers.assign (101, "X-Many: 1");
    stub.setRoute ("/many-headers", route);
    route.headers = { "X-Long: " + std::string (9000, 'x') };
    stub.setRoute ("/long-header", route);

    const auto at = [&] (const char* path) { return juce::URL (stub.getAddress() + path); };

    const auto json = remote_media::readJson (at ("/json"), {}, {}, false, false);
    EXPECT_EQ (json["a"][2]["b"].toString(), "c");
    EXPECT_EQ (remote_media::readUrl (at ("/huge"), false), "");
    EXPECT_EQ (remote_media::getLastRequestOutcome().failure, core::WebFailure::tooLarge);
    EXPECT_TRUE (remote_media::readJson (at ("/deep"), {}, {}, false, false).isVoid());
    EXPECT_TRUE (remote_media::getLastRequestOutcome().unreadable);
    EXPECT_TRUE (remote_media::readJson (at ("/long-number"), {}, {}, false, false).isVoid());
    EXPECT_TRUE (remote_media::readJson (at ("/long-exponent"), {}, {}, false, false).isVoid());
    EXPECT_EQ ((juce::int64) remote_media::readJson (at ("/longest-number"), {}, {}, false, false)["id"], 123456789012345678LL);
    EXPECT_EQ (remote_media::readUrl (at ("/binary"), false), "");
    EXPECT_EQ (remote_media::readUrl (at ("/many-headers"), false), "");
    EXPECT_EQ (remote_media::readUrl (at ("/long-header"), false), "");
    EXPECT_TRUE (remote_media::readJson (refusedAddress(), {}, {}, true, true).isVoid());
    EXPECT_EQ (remote_media::getLastRequestOutcome().failure, core::WebFailure::noConnection);

    // A service's error answer comes back with its code kept for the message.
    route = {};
    route.status = 503;
    route.body = "busy";
    stub.setRoute ("/busy", route);
    EXPECT_EQ (remote_media::readUrlWithVerb (at ("/busy"), nullptr, nullptr, {}, {}, "POST", true, false, nullptr), "busy");
    EXPECT_EQ (remote_media::getLastRequestOutcome().status, 503);
    EXPECT_EQ (remote_media::describeFailure ("Cloud", "the upload", remote_media::getLastRequestOutcome()),
               "Cloud: the upload failed: the service answered with error 503. Try again later.");

    // A post sends the address's parameters as a form with the default content type.
    EXPECT_EQ (remote_media::readUrl (at ("/json").withParameter ("code", "x y"), true), "{\"a\":[1,2,{\"b\":\"c\"}]}");
    const auto last = stub.getRequests().back();
    EXPECT_EQ (last.method, "POST");
    EXPECT_EQ (last.body, "code=x%20y");
    EXPECT_EQ (last.header ("Content-Type"), "application/x-www-form-urlencoded");
}

namespace
{
std::int64_t residentBytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stoll (line.substr (6)) * 1024;

    return -1;
}
} // namespace

// A document whose service stops answering once connected (the network went) is given up
// after 5 s without a byte, not after the 30 s an upload's answer may take.
TEST (ReadUrl, ASilentServiceIsGivenUpAfterFiveSeconds)
{
    LoopbackHttpStub stub;
    LoopbackHttpStub::Route silent;
    silent.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/silent", silent);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (remote_media::readUrl (juce::URL (stub.getAddress() + "/silent"), false), "");
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_EQ (remote_media::getLastRequestOutcome().failure, core::WebFailure::timedOut);
    EXPECT_GT (took, 4000.0);
    EXPECT_LT (took, 15000.0);
    EXPECT_EQ (remote_media::describeFailure ("SoundCloud", "logging in", remote_media::getLastRequestOutcome()),
               "SoundCloud: logging in failed: the service did not answer in time. Check the network connection and try again.");
}

// Reading stops at the bound, an announced length over it is refused before its body, and what
// was read of a refused answer is let go: answers of 10 MB, with and without a length, leave
// the process no larger than the bound. The server is another process (python3), so that only
// the reading side's memory is measured.
TEST (ReadUrl, ARefusedOversizedAnswerLeavesNothingBehind)
{
    const char* const server = R"(
import http.server, socketserver, sys
body = b'x' * (10 << 20)
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.0'
    def do_GET(self):
        self.send_response(200)
        if self.path.startswith('/sized'):
            self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass
    def log_message(self, *a):
        pass
s = socketserver.ThreadingTCPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)";
    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { "python3", "-c", server }, juce::ChildProcess::wantStdOut));
    juce::String port;
    char c = 0;

    while (python.readProcessOutput (&c, 1) == 1 && c != '\n')
        port += juce::String::charToString (c);

    ASSERT_GT (port.getIntValue(), 0);
    const auto at = [&] (const char* path) { return juce::URL ("http://127.0.0.1:" + port + path); };

    EXPECT_EQ (remote_media::readUrl (at ("/unsized"), false), "");
    const auto before = residentBytes();

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (remote_media::readUrl (at ("/sized"), false), "");
        EXPECT_EQ (remote_media::getLastRequestOutcome().failure, core::WebFailure::tooLarge);
        EXPECT_EQ (remote_media::readUrl (at ("/unsized"), false), "");
        EXPECT_EQ (remote_media::getLastRequestOutcome().failure, core::WebFailure::tooLarge);
    }

    const auto grown = residentBytes() - before;
    std::cout << "resident growth over 20 refused 10 MB answers: " << grown / 1024 << " KiB" << std::endl;
    EXPECT_LE (grown, (std::int64_t) remote_media::maximumAnswerBytes);
    python.kill();
}

//==============================================================================
class SeekableStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resource = bytesOf (1 << 20);
        LoopbackHttpStub::Route route;
        route.body = resource;
        route.ranges = true;
        stub.setRoute ("/track", route);
        route.ranges = false;    // a server that ignores ranges and sends it all again
        stub.setRoute ("/whole", route);
    }

    juce::URL at (const char* path) const { return juce::URL (stub.getAddress() + path); }

    LoopbackHttpStub stub;
    std::string resource;
};

TEST_F (SeekableStream, SeeksWithARangeRequestAndReportsAbsolutePositions)
{
    remote_media::SeekableWebInputStream stream (at ("/track"), "Authorization: OAuth t", nullptr, 1);
    ASSERT_TRUE (stream.isOpen());
    EXPECT_EQ (stream.getTotalLength(), 1 << 20);

    ASSERT_TRUE (stream.setPosition (1000));
    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[1].header ("Range"), "bytes=1000-");
    EXPECT_EQ (requests[1].header ("Authorization"), "OAuth t");
    // The extra line, its line break, then the range line.
    EXPECT_NE (requests[1].headers.find ("Authorization: OAuth t\r\nRange: bytes=1000-\r\n"), std::string::npos);

    EXPECT_EQ (stream.getPosition(), 1000);
    char buffer[300];
    ASSERT_EQ (stream.read (buffer, 300), 300);
    EXPECT_EQ (std::string (buffer, 300), resource.substr (1000, 300));
    EXPECT_EQ (stream.getPosition(), 1300);

    // The current position again: no request.
    EXPECT_TRUE (stream.setPosition (1300));
    EXPECT_EQ (stub.getRequestCount(), 2u);

    // Back to the start: a range from byte 0 onwards.
    ASSERT_TRUE (stream.setPosition (0));
    EXPECT_EQ (stub.getRequests().back().header ("Range"), "bytes=0-");
    ASSERT_EQ (stream.read (buffer, 10), 10);
    EXPECT_EQ (std::string (buffer, 10), resource.substr (0, 10));
}

TEST_F (SeekableStream, NeverReadsPastTheLengthOfTheFirstAnswer)
{
    // The server answers every seek with the whole resource: only the clamp stops the read.
    remote_media::SeekableWebInputStream stream (at ("/whole"), {}, nullptr, 1);
    ASSERT_TRUE (stream.setPosition ((1 << 20) - 100));
    EXPECT_EQ (stub.getRequests().back().header ("Range"), std::string ("bytes=") + std::to_string ((1 << 20) - 100) + "-");
    EXPECT_EQ (stub.getRequests().back().headers.find ("\r\n\r\n"), std::string::npos);

    std::vector<char> buffer (4096);
    EXPECT_EQ (stream.read (buffer.data(), 4096), 100);
    EXPECT_EQ (stream.getPosition(), 1 << 20);
    EXPECT_EQ (stream.read (buffer.data(), 4096), 0);
}

TEST_F (SeekableStream, AnUnreachableResourceIsNoStreamAndAFailedReopenIsAFailedSeek)
{
    RecordingClock clock;
    EXPECT_EQ (remote_media::openWebStream (refusedAddress(), 1, 1, {}, nullptr, nullptr), nullptr);

    remote_media::SeekableWebInputStream closed (refusedAddress(), {}, nullptr, 0);
    EXPECT_FALSE (closed.isOpen());
    EXPECT_EQ (closed.getTotalLength(), 0);
    EXPECT_TRUE (closed.isExhausted());
    char byte;
    EXPECT_EQ (closed.read (&byte, 1), 0);

    int status = 0;
    juce::StringPairArray headers;
    auto stream = remote_media::openWebStream (at ("/track"), 1, 0, {}, &status, &headers);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (status, 200);
    EXPECT_EQ (headers["Accept-Ranges"], "bytes");

    LoopbackHttpStub::Route hangUp;
    hangUp.behaviour = LoopbackHttpStub::Behaviour::hangUp;
    stub.setRoute ("/track", hangUp);

    EXPECT_FALSE (stream->setPosition (5000));
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_EQ (stream->getPosition(), 0);
}

TEST_F (SeekableStream, ReadsThroughAStallInTheMiddleOfTheBody)
{
    LoopbackHttpStub::Route route;
    route.body = resource;
    route.ranges = true;
    route.stallAfter = 300000;
    route.stallMs = 300;
    stub.setRoute ("/stalling", route);

    remote_media::SeekableWebInputStream stream (at ("/stalling"), {}, nullptr, 1);
    juce::MemoryBlock read;
    EXPECT_EQ (stream.readIntoMemoryBlock (read), (size_t) 1 << 20);
    EXPECT_EQ (std::string ((const char*) read.getData(), read.getSize()), resource);
    EXPECT_EQ (stream.getPosition(), 1 << 20);
}

TEST (TracedAddresses, HideTheSecretsOfQueriesAndAuthorizationHeaders)
{
    const std::pair<const char*, const char*> cases[] = {
        { "zindo://auth/soundcloud/?code=4%2F0Ab&state=x", "zindo://auth/soundcloud/?code=(hidden)&state=x" },
        { "https://api.example/me?oauth_token=abc", "https://api.example/me?oauth_token=(hidden)" },
        { "https://a/t?x=1&ACCESS_TOKEN=abc&refresh_token=def#client_secret=ghi", "https://a/t?x=1&ACCESS_TOKEN=(hidden)&refresh_token=(hidden)#client_secret=(hidden)" },
        { "https://a/?barcode=12&code=", "https://a/?barcode=12&code=(hidden)" },
        { "Authorization: OAuth 1-abc\r\nRange: bytes=0-", "Authorization: (hidden)\nRange: bytes=0-" },
        { "https://a/?codec=mp3", "https://a/?codec=mp3" },
        { "", "" },
    };

    for (const auto& [text, traced] : cases)
        EXPECT_EQ (remote_media::redactedForTrace (text), traced) << text;
}

TEST (ProgressCounts, KeepTheirRatioPastTwoGibibytes)
{
    constexpr std::int64_t gib = std::int64_t (1) << 30;
    EXPECT_EQ (remote_media::scaledProgress (1000, 4000), std::make_pair (1000, 4000));
    EXPECT_EQ (remote_media::scaledProgress (0, 0), std::make_pair (0, 0));

    for (const auto& [done, total] : { std::make_pair (gib * 5 / 2, gib * 5), std::make_pair (gib * 3, gib * 3), std::make_pair (std::int64_t (7), gib * 64) })
    {
        const auto [sent, all] = remote_media::scaledProgress (done, total);
        EXPECT_GT (all, 0);
        EXPECT_LE (sent, all);
        EXPECT_NEAR ((double) sent / all, (double) done / (double) total, 1.0e-6) << done << " of " << total;
    }
}
