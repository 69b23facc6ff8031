// The details forms and the result window on the display, and a share through the real
// SoundCloud adapter and the program's service manager against the loopback stub: the form,
// the upload on the manager's pool and the result window in the end pool.

#include "core/DisplaySession.h"
#include "remote_media/LoginForm.h"
#include "remote_media/OnlineServices.h"
#include "remote_media/ServiceManager.h"
#include "remote_media/ServiceTask.h"
#include "task/AsyncThreadedTask.h"
#include "remote_media/UploadDetailsForms.h"
#include "remote_media/UploadResultDialog.h"

#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>

using zindo::test::LoopbackHttpStub;
namespace rm = remote_media;

namespace
{
struct Forms : ::testing::Test
{
    static void SetUpTestSuite() { core::openDisplaySession(); }

    Forms()
    {
        const auto root = stub.getAddress();
        config.soundcloud = { "sc-id", "sc-secret" };
        config.mixcloud = { "mc-id", "mc-secret" };
        config.serviceRoot = root + "/auth/";
        config.soundcloudWebHost = root + "/scweb/";
        config.soundcloudApiHost = root + "/sc/";
        config.mixcloudWebHost = config.mixcloudApiHost = root + "/mc/";
        rm::setServiceConfiguration (config);
        folder.createDirectory();
    }

    ~Forms() override
    {
        rm::setServiceConfiguration ({});
        folder.deleteRecursively();
    }

    // Runs the step on the message loop once a details form is the front modal window (looking
    // for one for at most the given time).
    static void whenFormShows (std::function<void (rm::UploadDetailsForm&)> step, int withinMs = 30000)
    {
        auto poll = std::make_shared<std::function<void()>>();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) withinMs;
        *poll = [step, poll, deadline]
        {
            if (auto* form = rm::UploadDetailsForm::getFrontForm(); form != nullptr && form->isShowing())
                step (*form);
            else if (juce::Time::getMillisecondCounter() < deadline)
                juce::Timer::callAfterDelay (20, [poll] { (*poll)(); });
        };
        juce::MessageManager::callAsync ([poll] { (*poll)(); });
    }

    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        editor.grabKeyboardFocus();
        editor.selectAll();
        editor.insertTextAtCaret (text);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    LoopbackHttpStub stub;
    rm::ServiceConfiguration config;
    juce::File folder { juce::File::createTempFile ("zindo-forms") };
};

TEST_F (Forms, SoundcloudWaitsForATitleThenTheUploadEndsInItsResultWindowWithTheViewLink)
{
    LoopbackHttpStub::Route answer;
    answer.contentType = "application/json";
    answer.body = R"({"id": 5, "permalink_url": "https://sc.example/dj/friday"})";
    stub.setRoute ("/sc/tracks.json", answer);

    rm::ServiceManager::setPluginFactory ([] { return rm::makeOnlineServicePlugins(); });
    auto* manager = rm::ServiceManager::getInstance();
    ASSERT_NE (manager, nullptr);
    auto service = manager->getService ("SoundCloud", true);
    auto& soundcloud = dynamic_cast<rm::SoundcloudService&> (*service);
    soundcloud.getOAuthToken().setAccessToken ("sc-token", false);

    const auto mix = folder.getChildFile ("friday.mp3");
    mix.replaceWithText ("the mix");
    rm::UploadDetails details;
    details.sourcePath = details.uploadPath = mix.getFullPathName();
    details.fixedTags = { "Brelvox" };
    details.useDefaultArtwork = 1;

    bool checked = false;
    whenFormShows ([&] (rm::UploadDetailsForm& form)
    {
        // The empty title is outlined red and Ok does nothing yet.
        EXPECT_EQ (form.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 300, 600));
        EXPECT_EQ (form.titleEditor.findColour (juce::TextEditor::outlineColourId), juce::Colour (255, 0, 0));
        EXPECT_EQ (form.titleEditor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (255, 0, 0));
        EXPECT_EQ (form.titleEditor.getBounds(), juce::Rectangle<int> (90, 214, 190, 20));
        EXPECT_EQ (form.okButton.getBounds(), juce::Rectangle<int> (20, 562, 120, 30));
        EXPECT_EQ (form.privacy.getBounds(), juce::Rectangle<int> (200, 498, 80, 14));
        EXPECT_FALSE (form.addButton.isVisible()) << "the default artwork is shown";
        EXPECT_EQ (form.userImage.getImage().getWidth(), 30) << "a user without an avatar has the default one";
        EXPECT_EQ (form.logo.getName(), "soundcloudLogo");
        EXPECT_EQ (form.logo.getImage().getBounds(), juce::Rectangle<int> (0, 0, 180, 104));
        EXPECT_EQ (form.trackImage.getImage().getWidth(), 60);
        form.okButton.triggerClick();
        juce::Timer::callAfterDelay (100, [&form, &checked]
        {
            EXPECT_TRUE (form.isShowing()) << "Ok without a title";
            type (form.titleEditor, "Friday mix");
            juce::Timer::callAfterDelay (50, [&form, &checked]
            {
                EXPECT_NE (form.titleEditor.findColour (juce::TextEditor::outlineColourId), juce::Colour (255, 0, 0));
                checked = true;
                form.okButton.triggerClick();
            });
        });
    });

    const auto answered = service->shareWith (details);
    EXPECT_EQ (answered.error, 1) << "the share itself answers the default result";
    EXPECT_TRUE (checked);

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&]
    {
        const auto ended = manager->getResultTasks();
        return ! ended.empty() && manager->getResultComponent (ended.back()) != nullptr;
    }, 20000));

    auto* dialog = dynamic_cast<rm::UploadResultDialog*> (manager->getResultComponent (manager->getResultTasks().back()));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getHeight(), 240);
    EXPECT_EQ (dialog->getServiceName(), "SoundCloud");
    EXPECT_EQ (dialog->getUploadTitle(), "Friday mix");
    EXPECT_EQ (dialog->getMessage(), "Your file is availlable:");
    const auto links = dialog->createLinkButtons();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0]->getButtonText(), "View");
    EXPECT_EQ (dynamic_cast<rm::WebLinkButton&> (*links[0]).getAddress(), "https://sc.example/dj/friday");
    dialog->resized();
    EXPECT_EQ (dialog->linkButtons[0]->getBounds(), juce::Rectangle<int> (10, 190, 280, 30));

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    std::string tagList;
    for (const auto& part : requests[0].parts)
        if (part.name == "track[tag_list]")
            tagList = part.data;
    EXPECT_EQ (tagList, " Brelvox soundcloud:source=brelvox") << "SoundCloud's user tags start empty";

    // Removing the result removes the window.
    juce::Component::SafePointer<juce::Component> watch (dialog);
    manager->removeResult (manager->getResultTasks().back());
    EXPECT_TRUE (watch == nullptr || ! watch->isVisible());
}

TEST_F (Forms, AfterAFailedUploadTheFormOfTheSameFileShowsWhatTheUserTyped)
{
    LoopbackHttpStub::Route refused;
    refused.status = 500;
    refused.contentType = "application/json";
    refused.body = "{}";
    stub.setRoute ("/sc/tracks.json", refused);

    rm::ServiceManager::setPluginFactory ([] { return rm::makeOnlineServicePlugins(); });
    auto* manager = rm::ServiceManager::getInstance();
    ASSERT_NE (manager, nullptr);
    auto service = manager->getService ("SoundCloud", true);
    dynamic_cast<rm::SoundcloudService&> (*service).getOAuthToken().setAccessToken ("sc-token", false);

    const auto mix = folder.getChildFile ("typed.mp3");
    mix.replaceWithText ("the mix");
    rm::UploadDetails details;
    details.sourcePath = details.uploadPath = mix.getFullPathName();
    details.title = "typed";
    details.useDefaultArtwork = 1;

    const auto resultsBefore = manager->getResultTasks().size();
    whenFormShows ([] (rm::UploadDetailsForm& form)
    {
        juce::Timer::callAfterDelay (100, [&form]
        {
            type (form.titleEditor, "Friday mix");
            type (form.tagsEditor, "house,live");
            type (form.descriptionEditor, "Two hours at the club");
            juce::Timer::callAfterDelay (50, [&form] { form.okButton.triggerClick(); });
        });
    });
    service->shareWith (details);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&]
    {
        const auto ended = manager->getResultTasks();
        return ended.size() > resultsBefore && manager->getResultComponent (ended.back()) != nullptr;
    }, 20000));
    auto* dialog = dynamic_cast<rm::UploadResultDialog*> (manager->getResultComponent (manager->getResultTasks().back()));
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->createLinkButtons().empty()) << "the upload failed";
    EXPECT_GE (stub.getRequestCount(), 1u);

    // Shared again (the same file, its fresh details): the form holds what was typed.
    juce::String title, tags, description;
    whenFormShows ([&] (rm::UploadDetailsForm& form)
    {
        title = form.titleEditor.getText();
        tags = form.tagsEditor.getText();
        description = form.descriptionEditor.getText();
        form.cancelButton.triggerClick();
    });
    service->shareWith (details);
    EXPECT_EQ (title, "Friday mix");
    EXPECT_EQ (tags, "house,live");
    EXPECT_EQ (description, "Two hours at the club");

    // Another file starts from its own details.
    const auto other = folder.getChildFile ("other.mp3");
    other.replaceWithText ("another mix");
    auto otherDetails = details;
    otherDetails.sourcePath = otherDetails.uploadPath = other.getFullPathName();
    whenFormShows ([&] (rm::UploadDetailsForm& form)
    {
        title = form.titleEditor.getText();
        form.cancelButton.triggerClick();
    });
    service->shareWith (otherDetails);
    EXPECT_EQ (title, "typed");
    manager->removeResult (manager->getResultTasks().back());
}

TEST_F (Forms, ASecondUploadOfTheSameFileOnAnotherServiceRunsBesideTheFirstAndAStopCancelsIt)
{
    LoopbackHttpStub::Route held;
    held.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/sc/tracks.json", held);
    stub.setRoute ("/mc/upload/", held);

    rm::ServiceManager::setPluginFactory ([] { return rm::makeOnlineServicePlugins(); });
    auto* manager = rm::ServiceManager::getInstance();
    ASSERT_NE (manager, nullptr);
    const auto mix = folder.getChildFile ("mix.mp3");
    mix.replaceWithText ("the mix");
    rm::UploadDetails details;
    details.sourcePath = details.uploadPath = mix.getFullPathName();
    details.title = "Same file";

    std::vector<core::Ref<rm::Service>> services;
    for (const auto* name : { "SoundCloud", "Mixcloud" })
    {
        auto service = manager->getService (name, true);
        dynamic_cast<rm::OAuthService&> (*service).getOAuthToken().setAccessToken ("token", false);
        whenFormShows ([] (rm::UploadDetailsForm& form) { juce::Timer::callAfterDelay (50, [&form] { form.okButton.triggerClick(); }); });
        service->shareWith (details);
        services.push_back (service);
    }

    // Both are sending at once, on two threads of the pool.
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return stub.getRequestCount() == 2; }, 20000)) << stub.getRequestCount();
    EXPECT_EQ (manager->getUploads().size(), 2u);

    // A share on an instance whose upload runs shows no form and starts nothing.
    bool formShown = false;
    whenFormShows ([&formShown] (rm::UploadDetailsForm& form) { formShown = true; form.cancelButton.triggerClick(); }, 300);
    services[0]->shareWith (details);
    zindo::test::runMessageLoopFor (400);
    EXPECT_FALSE (formShown);
    EXPECT_EQ (manager->getUploads().size(), 2u);

    const auto before = manager->getResultTasks().size();
    for (const auto& upload : manager->getUploads())
        if (auto* running = dynamic_cast<rm::ServiceTask*> (upload.task->getDecoratedTask()))
            running->stop();

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&]
    {
        const auto ended = manager->getResultTasks();
        if (ended.size() < before + 2)
            return false;
        for (size_t i = before; i < ended.size(); ++i)
            if (manager->getResultComponent (ended[i]) == nullptr)
                return false;
        return true;
    }, 20000));

    const auto ended = manager->getResultTasks();
    for (size_t i = before; i < ended.size(); ++i)
    {
        auto* dialog = dynamic_cast<rm::UploadResultDialog*> (manager->getResultComponent (ended[i]));
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getMessage(), "Completed with error: Upload has been cancelled.");
        manager->removeResult (ended[i]);
    }
    EXPECT_TRUE (mix.existsAsFile());
}

// A login restored from the settings learns its user on the pool while the form may already
// show: the form shows the name (and asks for the picture) once it comes.
TEST_F (Forms, ARestoredLoginShowsItsUserNameOnceTheServiceTellsIt)
{
    LoopbackHttpStub::Route me;
    me.body = R"({"id": 7, "username": "dj-restored", "avatar_url": ")" + stub.getAddress().toStdString() + R"(/avatar.png"})";
    me.contentType = "application/json";
    me.stallAfter = 0;
    me.stallMs = 300;
    stub.setRoute ("/sc/me.json", me);

    rm::SoundcloudServiceInfos infos (config);
    juce::String stored;
    {
        rm::SoundcloudAuthToken first (infos, {}, nullptr);
        first.setAccessToken ("sc-token", false);
        stored = first.toText();
    }

    juce::ThreadPool pool (1);
    rm::SoundcloudAuthToken restored (infos, stored, &pool);
    rm::SoundcloudUploadDetails details;
    details.title = "T";
    rm::SoundcloudUploadDetailsForm form (infos, details, restored);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return form.username.getText() == "dj-restored"; }, 20000))
        << "the form shows \"" << form.username.getText() << "\"";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        for (const auto& request : stub.getRequests())
            if (juce::String (request.path).startsWith ("/avatar.png"))
                return true;
        return false;
    }, 20000)) << "the picture was not asked for";
}

TEST_F (Forms, TagsArePassedOnWithinTheLimitAndPicturesAreCutToTheirCentredSquare)
{
    rm::MixcloudServiceInfos infos (config);
    rm::MixcloudAuthToken token (infos, {}, nullptr);
    rm::MixcloudUploadDetails details;
    details.maxTags = 5;
    details.fixedTags = { "Brelvox" };
    details.title = "T";
    rm::MixcloudUploadDetailsForm form (infos, details, token);

    form.tagsEditor.setText ("one,two,three,four,five,six", true);
    form.textEditorTextChanged (form.tagsEditor);
    EXPECT_EQ (form.tagsEditor.getText(), "one,two,three,four");
    EXPECT_EQ (details.tags, juce::StringArray ({ "one", "two", "three", "four" }));

    // A 400 by 300 picture: its square from x 50.
    juce::Image wide (juce::Image::RGB, 400, 300, true);
    {
        juce::Graphics g (wide);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 50, 300);
        g.setColour (juce::Colours::blue);
        g.fillRect (50, 0, 300, 300);
    }
    const auto png = folder.getChildFile ("wide.png");
    {
        juce::FileOutputStream out (png);
        juce::PNGImageFormat().writeImageToStream (wide, out);
    }
    form.choosePicture (png);
    EXPECT_EQ (details.artwork.getBounds(), juce::Rectangle<int> (0, 0, 300, 300));
    EXPECT_EQ (details.artwork.getPixelAt (0, 0).getBlue(), 255);
    EXPECT_EQ (details.artwork.getPixelAt (299, 299).getBlue(), 255);
    EXPECT_FALSE (form.addButton.isVisible());

    // A file that is no picture leaves none, and "add" comes back.
    const auto junk = folder.getChildFile ("junk.png");
    junk.replaceWithText ("not a picture");
    form.choosePicture (junk);
    EXPECT_FALSE (details.artwork.isValid());
    EXPECT_TRUE (form.addButton.isVisible());

    // SoundCloud has no limit.
    rm::SoundcloudServiceInfos scInfos (config);
    rm::SoundcloudAuthToken scToken (scInfos, {}, nullptr);
    rm::SoundcloudUploadDetails sc;
    rm::SoundcloudUploadDetailsForm scForm (scInfos, sc, scToken);
    scForm.tagsEditor.setText ("a,b,c,d,e,f,g", true);
    scForm.textEditorTextChanged (scForm.tagsEditor);
    EXPECT_EQ (sc.userTags.size(), 7);
}

TEST_F (Forms, EscapeClosesWithZeroLogoutShowsTheLoginAgainAndNothingIsUploaded)
{
    rm::MixcloudServiceInfos infos (config);
    rm::MixcloudAuthToken token (infos, {}, nullptr);
    rm::MixcloudUploadDetails details;
    details.title = "T";
    rm::MixcloudUploadDetailsForm form (infos, details, token);

    juce::MessageManager::callAsync ([] {});
    whenFormShows ([] (rm::UploadDetailsForm& shown)
    {
        auto* window = shown.getTopLevelComponent();
        window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    });
    EXPECT_EQ (form.runModal(), 0);

    whenFormShows ([] (rm::UploadDetailsForm& shown) { shown.cancelButton.triggerClick(); });
    EXPECT_EQ (form.runModal(), -1);

    // Through the adapter: Logout logs out and the login form comes back; cancelling it ends
    // the share with nothing sent.
    core::Ref<rm::MixcloudService> service (new rm::MixcloudService());
    service->getOAuthToken().setAccessToken ("mc-token", false);
    bool loginShown = false;
    whenFormShows ([&] (rm::UploadDetailsForm& shown)
    {
        shown.logoutButton.triggerClick();
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&loginShown, poll]
        {
            if (auto* login = rm::LoginForm::getFrontForm ("Mixcloud"); login != nullptr && login->isShowing())
            {
                loginShown = true;
                login->cancelButton.triggerClick();
            }
            else
                juce::Timer::callAfterDelay (20, [poll] { (*poll)(); });
        };
        (*poll)();
    });
    rm::UploadDetails shared;
    shared.title = "T";
    service->shareWith (shared);
    EXPECT_TRUE (loginShown);
    EXPECT_TRUE (service->getOAuthToken().isLoggedOut());
    for (const auto& request : stub.getRequests())
        EXPECT_FALSE (juce::String (request.path).startsWith ("/mc/upload")) << request.path;
}

TEST_F (Forms, AnErrorResultShowsItsTextAndNoLink)
{
    core::Ref<rm::MixcloudService> service (new rm::MixcloudService());
    rm::MixcloudServiceInfos infos (config);

    struct Case
    {
        const char* answer;
        const char* message;
    };
    for (const auto& c : { Case { R"({"error": {"message": "M", "type": "C"}})", "Completed with error: M (code:C)." },
                           Case { R"({"error": {"message": "M"}})", "Completed with error: M." },
                           Case { R"({"result": {"success": false}})", "Completed with error: Upload failled." } })
    {
        SCOPED_TRACE (c.answer);
        rm::MixcloudUploadResult result ("https://mc.example");
        result.parse (c.answer);
        rm::UploadResultDialog dialog (core::Ref<rm::Service> (service.get()), infos, result);
        EXPECT_EQ (dialog.getMessage(), c.message);
        EXPECT_TRUE (dialog.createLinkButtons().empty());
        EXPECT_EQ (dialog.getHeight(), 200);
    }

    rm::MixcloudUploadResult good ("https://mc.example/");
    good.parse (R"({"result": {"success": true, "key": "/dj/mix/"}})");
    rm::UploadResultDialog two (core::Ref<rm::Service> (service.get()), infos, good);
    two.resized();
    EXPECT_EQ (two.getHeight(), 280);
    EXPECT_EQ (two.linkButtons[0]->getY(), 190);
    EXPECT_EQ (two.linkButtons[1]->getY(), 230);
    EXPECT_EQ (two.createLinkButtons().size(), 2u);
}
} // namespace
