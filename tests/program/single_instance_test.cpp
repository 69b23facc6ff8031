#include "program/SingleInstance.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using program::SingleInstance;

namespace
{

/** A private runtime folder for one test, named in XDG_RUNTIME_DIR while the test runs. A
    short path, since a socket's path is limited to 107 bytes. */
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zindo-si-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        folder = juce::File (pattern);

        const char* previous = std::getenv ("XDG_RUNTIME_DIR");
        hadRuntimeFolder = previous != nullptr;
        previousRuntimeFolder = hadRuntimeFolder ? previous : "";
        setenv ("XDG_RUNTIME_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (hadRuntimeFolder)
            setenv ("XDG_RUNTIME_DIR", previousRuntimeFolder.toRawUTF8(), 1);
        else
            unsetenv ("XDG_RUNTIME_DIR");

        folder.deleteRecursively();
    }

    /** Waits on the message loop for the texts the instance receives. */
    juce::StringArray listenAndCollect (SingleInstance& instance, int count)
    {
        juce::StringArray received;
        instance.startListening ([&received] (const juce::String& text) { received.add (text); });
        zindo::test::runMessageLoopUntil ([&] { return received.size() >= count; }, 5000);
        return received;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder;
    bool hadRuntimeFolder = false;
    juce::String previousRuntimeFolder;
};

TEST_F (SingleInstanceTest, a_second_start_finds_the_lock_taken_and_hands_its_text_over)
{
    SingleInstance running ("Zindo", folder.getChildFile ("data"));
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);

    EXPECT_EQ (running.getLockFile(), folder.getChildFile ("brelVoxAppLock_Zindo"));
    EXPECT_EQ (running.getSocketFile(), folder.getChildFile ("brelVoxAppLock_Zindo.socket"));

    struct stat status {};
    ASSERT_EQ (stat (running.getSocketFile().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u) << "only the user may connect";

    SingleInstance second ("Zindo", folder.getChildFile ("data"));
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);

    // Sent before the running instance listens: the text waits in the socket's queue.
    const auto text = juce::String (juce::CharPointer_UTF8 ("control://x?name=fam(Mixer).VolumeA&value=0.5 \xc3\xa9"));
    ASSERT_TRUE (second.sendToRunningInstance (text, 1000));
    ASSERT_TRUE (second.sendToRunningInstance ({}, 1000));

    const auto received = listenAndCollect (running, 2);
    ASSERT_EQ (received.size(), 2);
    EXPECT_EQ (received[0], text);
    EXPECT_EQ (received[1], juce::String());
}

TEST_F (SingleInstanceTest, the_lock_is_free_again_once_the_running_instance_ends_and_a_stale_socket_is_replaced)
{
    {
        SingleInstance first ("Zindo", {});
        ASSERT_EQ (first.acquire(), SingleInstance::Outcome::running);
    }

    EXPECT_FALSE (folder.getChildFile ("brelVoxAppLock_Zindo.socket").exists());

    // A socket file left by an instance that died is no obstacle.
    ASSERT_TRUE (folder.getChildFile ("brelVoxAppLock_Zindo.socket").replaceWithText ("stale"));

    SingleInstance next ("Zindo", {});
    ASSERT_EQ (next.acquire(), SingleInstance::Outcome::running);

    SingleInstance second ("Zindo", {});
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);
    ASSERT_TRUE (second.sendToRunningInstance ("again", 1000));
    EXPECT_EQ (listenAndCollect (next, 1), juce::StringArray ("again"));

    // Another program name is another lock.
    SingleInstance other ("Other", {});
    EXPECT_EQ (other.acquire(), SingleInstance::Outcome::running);
}

TEST_F (SingleInstanceTest, an_oversized_or_incomplete_text_is_dropped_and_the_listener_goes_on)
{
    SingleInstance running ("Zindo", {});
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);

    juce::StringArray received;
    running.startListening ([&received] (const juce::String& text) { received.add (text); });

    const auto sendRaw = [&] (const std::string& bytes) {
        const int fd = socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, running.getSocketFile().getFullPathName().toRawUTF8());
        ASSERT_EQ (connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        ASSERT_EQ (write (fd, bytes.data(), bytes.size()), static_cast<ssize_t> (bytes.size()));
        close (fd);
    };

    // A length beyond the limit, then a length with a body cut short.
    sendRaw (std::string ("\x00\x01\x00\x01", 4) + "x");
    sendRaw (std::string ("\x00\x00\x00\x10", 4) + "short");

    SingleInstance second ("Zindo", {});
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);
    ASSERT_TRUE (second.sendToRunningInstance ("after", 1000));

    zindo::test::runMessageLoopUntil ([&] { return received.size() >= 1; }, 5000);
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (received, juce::StringArray ("after"));

    EXPECT_FALSE (second.sendToRunningInstance (juce::String::repeatedString ("x", SingleInstance::maximumTextBytes + 1), 100));
}

TEST_F (SingleInstanceTest, without_a_runtime_folder_the_fallback_folder_is_made_private)
{
    unsetenv ("XDG_RUNTIME_DIR");
    const auto fallback = folder.getChildFile ("config/Brelvox");

    EXPECT_EQ (SingleInstance::getRuntimeFolder (fallback), fallback);

    struct stat status {};
    ASSERT_EQ (stat (fallback.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0700u);

    SingleInstance running ("Zindo", fallback);
    EXPECT_EQ (running.acquire(), SingleInstance::Outcome::running);
    EXPECT_EQ (running.getLockFile().getParentDirectory(), fallback);
}

TEST (SingleInstanceCommandLine, arguments_after_the_executable_are_joined_and_those_with_blanks_quoted)
{
    struct Case
    {
        juce::StringArray arguments;
        juce::String text;
    };

    const Case cases[] = {
        { { "/usr/bin/Zindo" }, "" },
        { { "/usr/bin/Zindo", "control://x?name=a" }, "control://x?name=a" },
        { { "Zindo", "one", "two words", "three" }, "one \"two words\" three" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SingleInstance::joinCommandLine (c.arguments), c.text) << c.arguments.joinIntoString ("|");
}

} // namespace

TEST_F (SingleInstanceTest, handed_over_bytes_that_are_not_utf8_arrive_as_latin1_text)
{
    SingleInstance running ("Zindo", {});
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);

    juce::StringArray received;
    running.startListening ([&received] (const juce::String& text) { received.add (text); });

    const auto sendRaw = [&] (const std::string& body) {
        const int fd = socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, running.getSocketFile().getFullPathName().toRawUTF8());
        ASSERT_EQ (connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        const unsigned char header[4] = { 0, 0, 0, static_cast<unsigned char> (body.size()) };
        ASSERT_EQ (write (fd, header, 4), 4);
        ASSERT_EQ (write (fd, body.data(), body.size()), static_cast<ssize_t> (body.size()));
        close (fd);
    };

    sendRaw ("\xf8");
    zindo::test::runMessageLoopUntil ([&] { return received.size() >= 1; }, 5000);
    sendRaw (std::string ("\xc0\x80") + std::string (40, 'A'));
    zindo::test::runMessageLoopUntil ([&] { return received.size() >= 2; }, 5000);

    ASSERT_EQ (received.size(), 2);
    EXPECT_EQ (received[0], juce::String::charToString ((juce::juce_wchar) 0xf8));
    EXPECT_EQ (received[0].toUpperCase().length(), 1);
    EXPECT_EQ (received[1].length(), 42);
    EXPECT_TRUE (received[1].endsWith (juce::String::repeatedString ("A", 40)));
}
