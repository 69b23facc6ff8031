// An authorisation answer reaching the online services of the shipped program: the login page
// sends the user's browser to a zindo://auth/… address, which the desktop hands to a second
// start of the program, which hands it over to the running one. The address must reach the
// services there, and its code must never be written down in the clear.

#include "RunningProgram.h"

#include "support/LoopbackHttpStub.h"

namespace
{

using namespace zindo::test;

class OnlineServicesRoad : public RunningProgram
{
protected:
    /** The address given to a second start, as a browser's link hands it over. */
    bool secondStart (const juce::String& address)
    {
        juce::ChildProcess second;
        // The second start finds the first by the home folder's hand-over socket.
        const auto command = juce::StringArray { "env", "HOME=" + home.getFullPathName(), "LANG=C", ZINDO_EXECUTABLE, address };
        return second.start (command, 0) && second.waitForProcessToFinish (60000);
    }

    juce::String traced() const { return home.getChildFile ("trace.txt").loadFileAsString(); }

};

} // namespace

TEST_F (OnlineServicesRoad, AnAuthorisationAddressGivenToASecondStartReachesTheServicesWithItsCodeHidden)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "centerCollectionZone" })) << output();

    const juce::String code = "4-0AbSecretCode77";
    ASSERT_TRUE (secondStart ("zindo://auth/soundcloud/?code=" + code + "&state=zindo"));

    ASSERT_TRUE (waitFor ([this] { return traced().contains ("online service took zindo://auth/soundcloud/?code=(hidden)&state=zindo"); }, 60))
        << traced();
    EXPECT_FALSE (traced().contains (code));
    EXPECT_FALSE (output().contains (code));

    // The running program goes on: the second start handed over and left.
    EXPECT_EQ (kill (pid, 0), 0);
}

// A login kept across a restart: the settings file holds SoundCloud's configuration (the tests'
// stub as its hosts) and a token stored earlier. The shipped program restores it at its start and
// asks the service who the user is, without holding its window; a code handed over while no login
// is pending is not exchanged.
TEST_F (OnlineServicesRoad, AStoredLoginIsRestoredAtTheStartAndAForeignCodeIsNotExchanged)
{
    LoopbackHttpStub stub;
    LoopbackHttpStub::Route user;
    user.body = R"({"id": 5, "username": "dj-kept"})";
    user.contentType = "application/json";
    user.stallAfter = 0;
    user.stallMs = 3000;   // the window must not wait for this answer
    stub.setRoute ("/sc/me.json", user);

    juce::StringPairArray values;
    values.set ("AuthServiceRoot", stub.getAddress() + "/auth/");
    values.set ("SoundcloudClientId", "sc-id");
    values.set ("SoundcloudClientSecret", "sc-secret-5e1");
    values.set ("SoundcloudWebHost", stub.getAddress() + "/sc/");
    values.set ("SoundcloudApiHost", stub.getAddress() + "/sc/");
    values.set ("SoundcloudAuthToken", "<VALUE name=\"access_token\" val=\"kept-token\"/>");
    writeSettings (values);

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "centerCollectionZone" })) << output();

    const auto asked = [&stub]
    {
        for (const auto& request : stub.getRequests())
            if (request.path == "/sc/me.json?oauth_token=kept-token")
                return true;
        return false;
    };
    ASSERT_TRUE (waitFor (asked, 60)) << traced();

    const auto before = stub.getRequestCount();
    ASSERT_TRUE (secondStart ("zindo://auth/soundcloud/?code=forged-code"));
    ASSERT_TRUE (waitFor ([this] { return traced().contains ("online service took zindo://auth/soundcloud/?code=(hidden)"); }, 60))
        << traced();
    juce::Thread::sleep (500);

    for (const auto& request : stub.getRequests())
        EXPECT_NE (request.path, "/sc/oauth2/token") << "a code with no login pending is exchanged";

    EXPECT_GE (stub.getRequestCount(), before);
    EXPECT_FALSE (traced().contains ("forged-code"));
    EXPECT_FALSE (traced().contains ("sc-secret-5e1"));
    EXPECT_FALSE (traced().contains ("kept-token"));
    EXPECT_EQ (kill (pid, 0), 0);
}

// Quitting while a restored login still waits for a service that never answers (the network
// went away after the connection): the wait is dropped and the program ends at once, well
// inside the request's own 30 s stall bound.
TEST_F (OnlineServicesRoad, QuittingWhileARestoredLoginWaitsForASilentServiceEndsAtOnce)
{
    LoopbackHttpStub stub;
    LoopbackHttpStub::Route silent;
    silent.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/sc/me.json", silent);

    juce::StringPairArray values;
    values.set ("AuthServiceRoot", stub.getAddress() + "/auth/");
    values.set ("SoundcloudClientId", "sc-id");
    values.set ("SoundcloudClientSecret", "sc-secret");
    values.set ("SoundcloudWebHost", stub.getAddress() + "/sc/");
    values.set ("SoundcloudApiHost", stub.getAddress() + "/sc/");
    values.set ("SoundcloudAuthToken", "<VALUE name=\"access_token\" val=\"kept-token\"/>");
    writeSettings (values);

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "centerCollectionZone" })) << output();
    ASSERT_TRUE (waitFor ([&stub] { return stub.getRequestCount() > 0; }, 60)) << traced();

    const auto started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (terminate()) << output();
    const auto quitMs = juce::Time::getMillisecondCounterHiRes() - started;
    std::cout << "quit with the service silent: " << (int) quitMs << " ms" << std::endl;
    EXPECT_LT (quitMs, 20000.0) << "the quit waited for the request's stall bound";
}
