#include "program/SingleInstance.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using program::SingleInstance;

namespace
{

/** A private lock folder for one test. A short path, since a socket's path is limited to
    107 bytes. */
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zindo-si-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        folder = juce::File (pattern);
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Every text the instance receives from now on lands in received. */
    void listen (SingleInstance& instance)
    {
        instance.startListening ([this] (const juce::String& text) { received.add (text); });
    }

    /** Runs the message loop until that many texts arrived (or 5 s went by). */
    juce::StringArray collect (int count)
    {
        zindo::test::runMessageLoopUntil ([&] { return received.size() >= count; }, 5000);
        return received;
    }

    /** How often this process's thread of that name has gone to sleep so far (the kernel's
        count of its voluntary context switches); -1 when there is no such thread. */
    static long sleepsOfThread (const juce::String& name)
    {
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == name)
                for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
                    if (line.startsWith ("voluntary_ctxt_switches:"))
                        return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        return -1;
    }

    juce::StringArray received;
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder;
};

TEST_F (SingleInstanceTest, a_second_start_finds_the_lock_taken_and_hands_its_text_over)
{
    SingleInstance running ("Zindo", folder);
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);

    EXPECT_EQ (running.getLockFile(), folder.getChildFile ("brelVoxAppLock_Zindo"));
    EXPECT_EQ (running.getSocketFile(), folder.getChildFile ("brelVoxAppLock_Zindo.socket"));

    struct stat status {};
    ASSERT_EQ (stat (running.getSocketFile().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u) << "only the user may connect";

    SingleInstance second ("Zindo", folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);

    // The receipt comes from the listening thread, before the message loop delivers the text.
    listen (running);
    const auto text = juce::String (juce::CharPointer_UTF8 ("control://x?name=fam(Mixer).VolumeA&value=0.5 \xc3\xa9"));
    ASSERT_TRUE (second.sendToRunningInstance (text, 1000)) << second.getProblem();
    ASSERT_TRUE (second.sendToRunningInstance ({}, 1000));
    EXPECT_TRUE (second.getProblem().isEmpty());

    collect (2);
    ASSERT_EQ (received.size(), 2);
    EXPECT_EQ (received[0], text);
    EXPECT_EQ (received[1], juce::String());
}

TEST_F (SingleInstanceTest, an_idle_listener_sleeps_until_a_start_connects_and_ends_at_once_when_stopped)
{
    SingleInstance running ("Zindo", folder);
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);
    listen (running);

    // The thread is up once it answers a hand-over.
    SingleInstance second ("Zindo", folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);
    ASSERT_TRUE (second.sendToRunningInstance ("first", 1000)) << second.getProblem();
    EXPECT_EQ (collect (1), juce::StringArray ("first"));

    const auto before = sleepsOfThread ("SingleInstance");
    ASSERT_GE (before, 0);
    std::this_thread::sleep_for (std::chrono::seconds (1));
    EXPECT_LE (sleepsOfThread ("SingleInstance") - before, 1) << "the idle listener woke up with nothing to take";

    ASSERT_TRUE (second.sendToRunningInstance ("second", 1000)) << second.getProblem();
    EXPECT_EQ (collect (2), juce::StringArray ({ "first", "second" }));

    // Stopping wakes the sleeping thread: it does not wait out the stop's time limit.
    const auto stopStarted = std::chrono::steady_clock::now();
    running.stopListening();
    EXPECT_LT (std::chrono::steady_clock::now() - stopStarted, std::chrono::seconds (2));
    EXPECT_EQ (sleepsOfThread ("SingleInstance"), -1);
    EXPECT_FALSE (second.sendToRunningInstance ("third", 300));
}

TEST_F (SingleInstanceTest, the_lock_is_free_again_once_the_running_instance_ends_and_a_stale_socket_is_replaced)
{
    {
        SingleInstance first ("Zindo", folder);
        ASSERT_EQ (first.acquire(), SingleInstance::Outcome::running);
    }

    EXPECT_FALSE (folder.getChildFile ("brelVoxAppLock_Zindo.socket").exists());

    // A socket file left by an instance that died is no obstacle.
    ASSERT_TRUE (folder.getChildFile ("brelVoxAppLock_Zindo.socket").replaceWithText ("stale"));

    SingleInstance next ("Zindo", folder);
    ASSERT_EQ (next.acquire(), SingleInstance::Outcome::running);

    SingleInstance second ("Zindo", folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);
    listen (next);
    ASSERT_TRUE (second.sendToRunningInstance ("again", 1000));
    EXPECT_EQ (collect (1), juce::StringArray ("again"));

    // Another program name is another lock.
    SingleInstance other ("Other", folder);
    EXPECT_EQ (other.acquire(), SingleInstance::Outcome::running);
}

TEST_F (SingleInstanceTest, an_oversized_or_incomplete_text_is_dropped_and_the_listener_goes_on)
{
    SingleInstance running ("Zindo", folder);
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);

    listen (running);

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

    SingleInstance second ("Zindo", folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);
    ASSERT_TRUE (second.sendToRunningInstance ("after", 1000));

    zindo::test::runMessageLoopUntil ([&] { return received.size() >= 1; }, 5000);
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (received, juce::StringArray ("after"));

    EXPECT_FALSE (second.sendToRunningInstance (juce::String::repeatedString ("x", SingleInstance::maximumTextBytes + 1), 100));
    EXPECT_TRUE (second.getProblem().contains ("65537 bytes long")) << second.getProblem();
}

TEST_F (SingleInstanceTest, the_lock_folder_is_made_private_when_missing_and_refused_when_shared_or_foreign)
{
    const auto fresh = folder.getChildFile ("config/Brelvox");
    SingleInstance running ("Zindo", fresh);
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running) << running.getProblem();
    EXPECT_EQ (running.getLockFile().getParentDirectory(), fresh);

    struct stat status {};
    ASSERT_EQ (stat (fresh.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0700u);

    struct Case
    {
        const char* name;
        mode_t mode;
        bool otherOwner;
        const char* says;
    };

    const Case cases[] = {
        { "shared", 0777, false, "others may write to it (mode 0777)" },
        { "group", 0770, false, "others may write to it (mode 0770)" },
        { "foreign", 0700, true, "belongs to another user (uid 65534)" },
    };

    for (const auto& c : cases)
    {
        if (c.otherOwner && geteuid() != 0)
            continue;    // only the superuser can give a folder away

        const auto unsafe = folder.getChildFile (c.name);
        ASSERT_TRUE (unsafe.createDirectory());
        ASSERT_EQ (chmod (unsafe.getFullPathName().toRawUTF8(), c.mode), 0);

        if (c.otherOwner)
        {
            ASSERT_EQ (chown (unsafe.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        }

        SingleInstance instance ("Zindo", unsafe);
        EXPECT_EQ (instance.acquire(), SingleInstance::Outcome::refused) << c.name;
        EXPECT_TRUE (instance.getProblem().contains (c.says)) << c.name << ": " << instance.getProblem();
        EXPECT_TRUE (instance.getProblem().contains (unsafe.getFullPathName())) << c.name;
        EXPECT_FALSE (instance.getLockFile().exists()) << c.name << ": nothing is made in a refused folder";
    }
}

TEST_F (SingleInstanceTest, a_running_instance_that_takes_nothing_fails_the_hand_over_when_its_time_is_up)
{
    SingleInstance running ("Zindo", folder);
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);

    // Never listening: as if the running instance were stopped. The kernel still queues the
    // connection, so only the missing receipt tells.
    SingleInstance second ("Zindo", folder);
    ASSERT_EQ (second.acquire(), SingleInstance::Outcome::alreadyRunning);

    const auto begin = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (second.sendToRunningInstance ("control://x", 500));
    const auto took = juce::Time::getMillisecondCounter() - begin;

    // Not before its time; the upper bound only tells a time that is honoured from one that is
    // not (ten times it, so that a loaded machine does not fail it).
    EXPECT_GE (took, 450u);
    EXPECT_LT (took, 5000u);
    EXPECT_TRUE (second.getProblem().contains ("did not take the command line")) << second.getProblem();

    // Fill the queue the way a long-stopped instance has it: connecting now fails at once, and
    // is retried until the time is up.
    std::vector<int> queued;

    for (int i = 0; i < 64; ++i)
    {
        const int fd = socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, running.getSocketFile().getFullPathName().toRawUTF8());

        if (connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            close (fd);
            break;
        }

        queued.push_back (fd);
    }

    const auto again = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (second.sendToRunningInstance ("control://x", 500));
    EXPECT_LT (juce::Time::getMillisecondCounter() - again, 5000u);
    EXPECT_TRUE (second.getProblem().contains ("did not take the command line")) << second.getProblem();

    for (const int fd : queued)
        close (fd);
}

TEST_F (SingleInstanceTest, without_a_listener_the_hand_over_says_so)
{
    SingleInstance second ("Zindo", folder);
    EXPECT_FALSE (second.sendToRunningInstance ("x", 200));
    EXPECT_TRUE (second.getProblem().contains ("cannot reach the running instance")) << second.getProblem();

    // A folder so deep that the socket's path does not fit in an address.
    SingleInstance deep ("Zindo", folder.getChildFile (juce::String::repeatedString ("d", 120)));
    EXPECT_FALSE (deep.sendToRunningInstance ("x", 200));
    EXPECT_TRUE (deep.getProblem().contains ("longer than a socket address allows")) << deep.getProblem();
}

TEST_F (SingleInstanceTest, a_listener_of_another_user_gets_nothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to listen as another user";

    // The other user's listener: a child process that becomes uid 65534, listens where the
    // program's socket would be, and tells through its exit code how many bytes it received.
    const auto shared = folder.getChildFile ("shared");
    ASSERT_TRUE (shared.createDirectory());
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0711), 0);
    ASSERT_EQ (chown (shared.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    const auto socketPath = shared.getChildFile ("brelVoxAppLock_Zindo.socket").getFullPathName().toStdString();

    int ready[2];
    ASSERT_EQ (pipe (ready), 0);
    const pid_t child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        close (ready[0]);

        if (setgid (65534) != 0 || setuid (65534) != 0)
            _exit (100);

        const int fd = socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy (address.sun_path, socketPath.c_str());

        if (bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, 4) != 0)
            _exit (101);

        chmod (socketPath.c_str(), 0666);
        (void) ! write (ready[1], "r", 1);

        const int client = accept (fd, nullptr, nullptr);
        char buffer[256];
        int total = 0;

        for (ssize_t got; (got = read (client, buffer, sizeof (buffer))) > 0;)
            total += static_cast<int> (got);

        // Answers a receipt all the same: the sender must not rely on it alone.
        (void) ! send (client, "\x01", 1, MSG_NOSIGNAL);
        _exit (total > 99 ? 99 : total);
    }

    close (ready[1]);
    char byte = 0;
    ASSERT_EQ (read (ready[0], &byte, 1), 1);
    close (ready[0]);

    SingleInstance sender ("Zindo", shared);
    EXPECT_FALSE (sender.sendToRunningInstance ("control://secret?name=x", 1000));
    EXPECT_TRUE (sender.getProblem().contains ("served by another user")) << sender.getProblem();

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "bytes the other user's listener received";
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
    SingleInstance running ("Zindo", folder);
    ASSERT_EQ (running.acquire(), SingleInstance::Outcome::running);
    listen (running);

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
