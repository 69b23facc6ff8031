#include "support/LoopbackHttpStub.h"

#include "program/ProgramSettingsProvider.h"
#include "program/UpdateNotifier.h"
#include "program/UpdateRequest.h"
#include "settings/SettingsManager.h"
#include "settings/StringArrayPropertyValue.h"
#include "support/OpenWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>

using program::UpdateInfo;
using program::UpdateNotifier;
using program::UpdateRequest;
using zindo::test::LoopbackHttpStub;

namespace
{

std::unique_ptr<UpdateInfo> ask (const juce::String& address, const juce::String& id = "ZINDO",
                                 const juce::String& version = "3.2.0.3")
{
    UpdateRequest request (address);
    request.setApplicationId (id);
    request.setVersion (version);
    return request.perform();
}

/** Sets or clears ZINDO_UPDATE_URL for one test and puts the previous value back. */
class ScopedUpdateAddress
{
public:
    explicit ScopedUpdateAddress (const char* address)
    {
        if (const char* old = std::getenv ("ZINDO_UPDATE_URL"))
            previous = old;

        if (address != nullptr)
            setenv ("ZINDO_UPDATE_URL", address, 1);
        else
            unsetenv ("ZINDO_UPDATE_URL");
    }

    ~ScopedUpdateAddress()
    {
        if (previous.empty())
            unsetenv ("ZINDO_UPDATE_URL");
        else
            setenv ("ZINDO_UPDATE_URL", previous.c_str(), 1);
    }

private:
    std::string previous;
};

TEST (UpdateRequest, DecodesTheServiceTextEncoding)
{
    struct Case
    {
        const char* text;
        const char* decoded;
    };

    const Case cases[] = {
        { "New+features%21", "New features!" },
        { "100%25+sure", "100% sure" },
        { "a%2Bb", "a+b" },                    // "+" becomes a blank before the escapes are read
        { "caf%C3%a9", "caf\xc3\xa9" },         // UTF-8 bytes, either case of hex digit
        { "caf%E9", "caf\xc3\xa9" },            // not UTF-8: read as Latin-1
        { "50%", "50%" },                      // a "%" at the end, or without two hex digits, stays
        { "50%2", "50%2" },
        { "%zz%4", "%zz%4" },
        { "%%41", "%A" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateRequest::decode (c.text), juce::String::fromUTF8 (c.decoded)) << c.text;
}

TEST (UpdateRequest, PostsTheThreeFormFieldsToRequestPhpAndReadsTheAnswer)
{
    LoopbackHttpStub stub;
    ASSERT_TRUE (stub.isListening());
    stub.setAnswer (200,
                    "<?xml version=\"1.0\"?><answer>"
                    "<message>Hello+there%21</message>"
                    "<update><version>3.2.1.3</version><description>Faster+sync</description>"
                    "<link>https%3A%2F%2Fexample.com%2Fdl</link></update>"
                    "</answer>");

    const auto info = ask (stub.getAddress() + "/");

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, "/request.php");
    EXPECT_EQ (requests[0].body, "action=version&applicationId=ZINDO&version=3.2.0.3");
    EXPECT_NE (juce::String (requests[0].headers).indexOfIgnoreCase ("application/x-www-form-urlencoded"), -1);

    ASSERT_NE (info, nullptr);
    EXPECT_FALSE (info->failed);
    EXPECT_TRUE (info->updateAvailable);
    EXPECT_EQ (info->applicationId, "ZINDO");
    EXPECT_EQ (info->version, "3.2.1.3");
    EXPECT_EQ (info->description, "Faster sync");
    EXPECT_EQ (info->link, "https://example.com/dl");
    EXPECT_EQ (info->message, "Hello there!");
    EXPECT_EQ (info->error, "");
}

TEST (UpdateRequest, RedirectionsStayOnTheServicesHostAndNeverWeakenTheScheme)
{
    const struct
    {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        { "http://updates.example.com/request.php", "http://updates.example.com/v2/request.php", true },
        { "http://updates.example.com/request.php", "https://updates.example.com/request.php", true },
        { "https://updates.example.com/request.php", "https://UPDATES.example.com:8443/request.php", true },
        { "https://updates.example.com/request.php", "http://updates.example.com/request.php", false },
        { "http://updates.example.com/request.php", "http://evil.example.net/request.php", false },
        { "http://updates.example.com/request.php", "http://updates.example.com.evil.net/x", false },
        { "http://updates.example.com/request.php", "ftp://updates.example.com/x", false },
        { "http://updates.example.com/request.php", "file:///etc/passwd", false },
        { "http://updates.example.com/request.php", "not an address", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateRequest::isRedirectAllowed (c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST (UpdateRequest, FollowsARedirectionOnItsHostButNotToAnother)
{
    LoopbackHttpStub target;
    target.setAnswer (200, "<?xml version=\"1.0\"?><answer><message>moved</message></answer>");

    for (const auto& [host, followed] : { std::pair { "127.0.0.1", true }, std::pair { "localhost", false } })
    {
        LoopbackHttpStub first;
        first.setRedirect (307, "http://" + std::string (host) + ":" + std::to_string (target.getPort()) + "/moved.php");
        const auto before = target.getRequestCount();

        const auto info = ask (first.getAddress() + "/");

        ASSERT_NE (info, nullptr);
        EXPECT_EQ (info->failed, ! followed) << host;
        EXPECT_EQ (target.getRequestCount() - before, followed ? 1u : 0u) << host;

        if (followed)
        {
            EXPECT_EQ (info->message, "moved");
            const auto request = target.getRequests().back();
            EXPECT_EQ (request.method, "POST") << "a 307 repeats the POST";
            EXPECT_EQ (request.path, "/moved.php");
        }
    }
}

TEST (UpdateRequest, FieldValuesAreFormEncoded)
{
    LoopbackHttpStub stub;
    stub.setAnswer (200, "<r/>");

    ask (stub.getAddress(), "A B&C=D", "1.0");

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].body, "action=version&applicationId=A%20B%26C%3DD&version=1.0");
}

TEST (UpdateRequest, AnAnswerWithoutUpdateOffersNothingButKeepsErrorAndMessage)
{
    LoopbackHttpStub stub;
    stub.setAnswer (200, "<anything><error>Bad+request</error><message>Read <b>this</b></message></anything>");

    const auto info = ask (stub.getAddress());

    EXPECT_FALSE (info->failed);
    EXPECT_FALSE (info->updateAvailable);
    EXPECT_EQ (info->applicationId, "");
    EXPECT_EQ (info->error, "Bad request");
    EXPECT_EQ (info->message, "Read this");   // all text inside, markup dropped
}

TEST (UpdateRequest, NoXmlAnswerIsAFailure)
{
    struct Case
    {
        const char* name;
        LoopbackHttpStub::Behaviour behaviour;
        int status;
        const char* body;
    };

    const Case cases[] = {
        { "plain text", LoopbackHttpStub::Behaviour::answer, 200, "no update today" },
        { "empty answer", LoopbackHttpStub::Behaviour::answer, 200, "" },
        { "cut off in the first tag", LoopbackHttpStub::Behaviour::answer, 200, "<answer" },
        { "cut off inside the root", LoopbackHttpStub::Behaviour::answer, 200, "<answer><update>" },
        { "server error with XML", LoopbackHttpStub::Behaviour::answer, 500, "<r><update/></r>" },
        { "not found", LoopbackHttpStub::Behaviour::answer, 404, "<r/>" },
        { "hung up", LoopbackHttpStub::Behaviour::hangUp, 200, "" },
    };

    for (const auto& c : cases)
    {
        LoopbackHttpStub stub;
        stub.setAnswer (c.status, c.body);
        stub.setBehaviour (c.behaviour);

        const auto info = ask (stub.getAddress());

        EXPECT_TRUE (info->failed) << c.name;
        EXPECT_FALSE (info->updateAvailable) << c.name;
        EXPECT_EQ (stub.getRequestCount(), 1u) << c.name;
    }

    const auto refused = ask ("http://127.0.0.1:" + juce::String (LoopbackHttpStub::getRefusingPort()));
    EXPECT_TRUE (refused->failed);
}

TEST (UpdateRequest, OnlyWebAddressesAreAsked)
{
    for (const char* address : { "", "file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1:80" })
        EXPECT_TRUE (ask (address)->failed) << address;

    {
        const ScopedUpdateAddress variable ("http://127.0.0.1:9");
        EXPECT_EQ (UpdateRequest::getDefaultServiceAddress(), "http://127.0.0.1:9");
    }
    {
        const ScopedUpdateAddress variable ("file:///tmp/x");
        EXPECT_EQ (UpdateRequest::getDefaultServiceAddress(), "");
    }
    {
        const ScopedUpdateAddress variable (nullptr);
        EXPECT_EQ (UpdateRequest::getDefaultServiceAddress(), "");
    }
}

//==============================================================================
// The notifier's thread, without any answer reaching the user interface.

class UpdateNotifierThread : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    LoopbackHttpStub stub;
};

TEST_F (UpdateNotifierThread, AsksNothingWithoutAnAddressOrANameOrAVersion)
{
    stub.setAnswer (200, "<r/>");

    {
        const ScopedUpdateAddress variable (nullptr);
        UpdateNotifier notifier (nullptr);
        notifier.start ("ZINDO", "3.2.0.3");
        EXPECT_FALSE (notifier.isThreadRunning());
    }

    const ScopedUpdateAddress variable (stub.getAddress().toRawUTF8());

    for (const auto& [id, version] : { std::pair<const char*, const char*> { "", "3.2.0.3" }, { "ZINDO", "" } })
    {
        UpdateNotifier notifier (nullptr);
        notifier.start (id, version);
        EXPECT_FALSE (notifier.isThreadRunning());
    }

    juce::Thread::sleep (100);
    EXPECT_EQ (stub.getRequestCount(), 0u);
}

TEST_F (UpdateNotifierThread, StopsWithinItsTimeOutWhileTheServiceIsSilent)
{
    stub.setBehaviour (LoopbackHttpStub::Behaviour::hold);
    const ScopedUpdateAddress variable (stub.getAddress().toRawUTF8());

    UpdateNotifier notifier (nullptr);
    notifier.start ("ZINDO", "3.2.0.3");

    for (int i = 0; i < 500 && stub.getRequestCount() == 0; ++i)
        juce::Thread::sleep (10);

    ASSERT_EQ (stub.getRequestCount(), 1u);
    EXPECT_TRUE (notifier.isThreadRunning());

    // true: the thread ended by itself, it was not killed
    EXPECT_TRUE (notifier.stopThread (UpdateNotifier::stopTimeoutMs));
    EXPECT_FALSE (notifier.isUpdatePending());
}

TEST_F (UpdateNotifierThread, ForgottenVersionsAreTheApplicationIdFollowedByTheVersion)
{
    const ScopedUpdateAddress variable (nullptr);

    program::WindowDefaults window;
    program::ProgramSettingsProvider provider (window, program::Version (3, 2, 0, "Release"));
    settings::SettingsManager settings;
    settings.registerProvider (provider);

    UpdateNotifier notifier (&settings);
    notifier.start ("ZINDO", "3.2.0.3");
    EXPECT_FALSE (notifier.isVersionForgotten ("3.2.1.3"));

    notifier.forgetVersion ("3.2.1.3");
    notifier.forgetVersion ("3.2.1.3");    // appended again: the list is not deduplicated
    notifier.forgetVersion ("3.3.0.1.1");

    const auto* list = settings.getProperty (4).getCustomAs<settings::StringArrayPropertyValue>();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getStrings(), juce::StringArray ({ "ZINDO3.2.1.3", "ZINDO3.2.1.3", "ZINDO3.3.0.1.1" }));

    EXPECT_TRUE (notifier.isVersionForgotten ("3.2.1.3"));
    EXPECT_FALSE (notifier.isVersionForgotten ("3.2.1"));

    UpdateNotifier otherProduct (&settings);
    otherProduct.start ("zindo", "3.2.0.3");
    EXPECT_FALSE (otherProduct.isVersionForgotten ("3.2.1.3"));    // case-sensitive

    // Without a settings store, or without the key, nothing is ever forgotten.
    UpdateNotifier withoutStore (nullptr);
    withoutStore.start ("ZINDO", "3.2.0.3");
    withoutStore.forgetVersion ("3.2.1.3");
    EXPECT_FALSE (withoutStore.isVersionForgotten ("3.2.1.3"));

    settings::SettingsManager empty;
    UpdateNotifier withoutKey (&empty);
    withoutKey.start ("ZINDO", "3.2.0.3");
    withoutKey.forgetVersion ("3.2.1.3");
    EXPECT_FALSE (withoutKey.isVersionForgotten ("3.2.1.3"));
    EXPECT_FALSE (empty.hasProperty (4));
}

} // namespace

TEST (UpdateRequest, HostileAnswersAreFailuresThatOpenNoOtherFile)
{
    juce::TemporaryFile other;
    ASSERT_TRUE (other.getFile().replaceWithText ("<update><version>9</version></update>"));
    zindo::test::OpenWatch watch (other.getFile());

    for (const auto& document : zindo::test::hostileXmlDocuments (other.getFile()))
    {
        const auto info = program::UpdateRequest::readAnswer (document.bytes.data(), document.bytes.size(), "Zindo");
        EXPECT_TRUE (info->failed) << document.title;
        EXPECT_FALSE (info->updateAvailable) << document.title;
    }

    EXPECT_FALSE (watch.wasOpened());

    // A hostile answer through the real transfer as well.
    LoopbackHttpStub stub;
    stub.setAnswer (200, "<answer><update><?" "?><version>1</version></update></answer>");
    EXPECT_TRUE (ask (stub.getAddress())->failed);
}

TEST (UpdateRequest, AnAnswerWithAPlainDocumentTypeLineReadsNormally)
{
    const std::string answer = "<?xml version=\"1.0\"?>\n<!DOCTYPE answer PUBLIC \"-//Example//DTD Answer//EN\" \"http://example.org/a.dtd\">\n"
                               "<answer><update><version>3.2.1.3</version><link>https://example.org/get</link></update></answer>";
    const auto info = program::UpdateRequest::readAnswer (answer.data(), answer.size(), "Zindo");
    EXPECT_FALSE (info->failed);
    EXPECT_TRUE (info->updateAvailable);
    EXPECT_EQ (info->version, "3.2.1.3");
    EXPECT_EQ (info->link, "https://example.org/get");
}
