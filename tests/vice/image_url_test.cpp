#include "vice/ImageURLComponent.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>

#include <sys/socket.h>

namespace
{

/** A one-connection-at-a-time HTTP server on 127.0.0.1: it answers with a small PNG; when
    stalling, reads the request and then says nothing until it is destroyed; when oversized,
    sends a body one byte over the component's limit. */
class LoopbackServer : private juce::Thread
{
public:
    enum class Mode { answer, stall, oversized, wide };

    explicit LoopbackServer (Mode answerMode) : juce::Thread ("loopback"), mode (answerMode)
    {
        juce::Image picture (juce::Image::ARGB, mode == Mode::wide ? vice::ImageURLComponent::maximumSide + 1 : 5, 3, true);
        picture.clear (picture.getBounds(), juce::Colours::green);
        juce::MemoryOutputStream out (png, false);
        juce::PNGImageFormat().writeImageToStream (picture, out);

        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~LoopbackServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    juce::String address() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/avatar.png"; }
    int connections() const { return accepted.load(); }

    juce::String lastRequest() const
    {
        const juce::ScopedLock sl (requestLock);
        return request;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr)
                return;

            char received[4096] = {};
            client->waitUntilReady (true, 1000);
            const auto length = client->read (received, sizeof (received) - 1, false);
            {
                const juce::ScopedLock sl (requestLock);
                request = juce::String::fromUTF8 (received, juce::jmax (0, length));
            }
            ++accepted;

            if (mode == Mode::stall)
            {
                while (! threadShouldExit() && client->isConnected())
                    juce::Thread::sleep (10);
                continue;
            }

            const auto bodySize = mode == Mode::oversized ? (juce::int64) vice::ImageURLComponent::maximumBytes + 1 : (juce::int64) png.getSize();
            const auto header = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + juce::String (bodySize)
                                + "\r\nConnection: close\r\n\r\n";
            client->write (header.toRawUTF8(), (int) header.getNumBytesAsUTF8());

            if (mode == Mode::oversized)
            {
                // A valid picture first, then more than the limit allows. The component hangs
                // up at the limit: no SIGPIPE for the writes after that.
                juce::MemoryBlock rest ((size_t) bodySize - png.getSize(), true);
                const auto sendAll = [&client] (const void* data, size_t size)
                {
                    for (size_t done = 0; done < size;)
                    {
                        const auto wrote = ::send (client->getRawSocketHandle(), static_cast<const char*> (data) + done, size - done, MSG_NOSIGNAL);

                        if (wrote <= 0)
                            return;

                        done += (size_t) wrote;
                    }
                };
                sendAll (png.getData(), png.getSize());
                sendAll (rest.getData(), rest.getSize());
            }
            else
            {
                client->write (png.getData(), (int) png.getSize());
            }
        }
    }

    Mode mode;
    juce::MemoryBlock png;
    juce::CriticalSection requestLock;
    juce::String request;

    juce::StreamingSocket listener;
    std::atomic<int> accepted { 0 };
};

struct ImageURLTest : zindo::test::GuiTest
{
};

TEST_F (ImageURLTest, AnEmptyAddressStartsNothingAndAPictureArrives)
{
    vice::ImageURLComponent component ("userAvatar");
    component.setURL (juce::URL(), {});
    EXPECT_FALSE (component.isFetching());

    LoopbackServer server (LoopbackServer::Mode::answer);
    component.setURL (juce::URL (server.address()), "X-Test: 1\nX-Other: two");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return component.getImage().isValid(); }, 5000));
    EXPECT_EQ (component.getImage().getWidth(), 5);
    EXPECT_EQ (component.getImage().getPixelAt (1, 1), juce::Colours::green);

    const auto request = server.lastRequest();
    EXPECT_TRUE (request.startsWith ("GET /avatar.png HTTP/1.1\r\n")) << request;
    EXPECT_TRUE (request.contains ("\r\nX-Test: 1\r\n")) << request;
    EXPECT_TRUE (request.contains ("\r\nX-Other: two\r\n")) << request;
}

TEST_F (ImageURLTest, AnAnswerOverTheLimitIsNotDecoded)
{
    LoopbackServer server (LoopbackServer::Mode::oversized);
    vice::ImageURLComponent component ("userAvatar");
    component.setURL (juce::URL (server.address()), {});
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! component.isFetching(); }, 10000));
    zindo::test::runMessageLoopFor (50);
    EXPECT_FALSE (component.getImage().isValid());
}

TEST_F (ImageURLTest, APictureWiderThanTheBoundIsNotShown)
{
    LoopbackServer server (LoopbackServer::Mode::wide);
    vice::ImageURLComponent component ("userAvatar");
    component.setURL (juce::URL (server.address()), {});
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! component.isFetching(); }, 10000));
    zindo::test::runMessageLoopFor (50);
    EXPECT_FALSE (component.getImage().isValid());
}

TEST_F (ImageURLTest, AStalledFetchRunsOnceAndEndsWithTheComponent)
{
    LoopbackServer server (LoopbackServer::Mode::stall);
    auto component = std::make_unique<vice::ImageURLComponent> ("userAvatar");
    component->setURL (juce::URL (server.address()), {});
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return server.connections() == 1; }, 5000));

    component->setURL (juce::URL (server.address()), {});
    zindo::test::runMessageLoopFor (200);
    EXPECT_EQ (server.connections(), 1);
    EXPECT_TRUE (component->isFetching());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    component.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    // The fetch looks at its exit flag every few milliseconds. One that did not would hold the
    // component's end for the whole transfer timeout; the bound lies far from both, so that a
    // loaded machine does not fail it.
    EXPECT_LT (elapsed, vice::ImageURLComponent::transferTimeoutMs / 3.0);
    RecordProperty ("destroyMs", (int) elapsed);
}

} // namespace

TEST_F (ImageURLTest, AFailedFetchShowsTheDefaultPictureOrKeepsTheOneShown)
{
    juce::Image shown (juce::Image::ARGB, 3, 3, true);
    juce::Image fallback (juce::Image::ARGB, 7, 7, true);

    struct Case
    {
        LoopbackServer::Mode mode;
        bool reachable;
    };
    for (const auto c : { Case { LoopbackServer::Mode::wide, true }, Case { LoopbackServer::Mode::answer, false } })
    {
        SCOPED_TRACE (c.reachable ? "not a picture it may show" : "nobody answers");
        LoopbackServer server (c.mode);
        const auto address = c.reachable ? server.address() : juce::String ("http://127.0.0.1:1/avatar.png");

        vice::ImageURLComponent withDefault ("userImage");
        withDefault.setDefaultImage (fallback);
        withDefault.setURL (juce::URL (address), {});
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return withDefault.getImage().getWidth() == 7; }, 10000));

        vice::ImageURLComponent without ("logo");
        without.setImage (shown);
        without.setURL (juce::URL (address), {});
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! without.isFetching(); }, 10000));
        zindo::test::runMessageLoopFor (50);
        EXPECT_EQ (without.getImage().isValid(), ! c.reachable) << "an unreachable address keeps the logo";
    }
}
