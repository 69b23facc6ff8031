#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "remote_media/ServiceManager.h"
#include "remote_media/UploadResultDialog.h"
#include "support/FakeOnlineService.h"
#include "tracks-db/UploadList.h"
#include "tracks/RepositoryLookAndFeel.h"

#include <gtest/gtest.h>

// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

using zindo::test::FakeServiceSlots;
using zindo::test::runMessageLoopUntil;

/** A header's uploads button in the collection look, on screen, over the program's service
    manager with two fake services whose uploads run on its pool. */
class Uploads : public zindo::test::GuiTest
{
protected:
    Uploads()
    {
        manager = remote_media::ServiceManager::getInstance();
        mixcloud = FakeServiceSlots::use ("Mixcloud", { "mp3" }, 2);
        tapes = FakeServiceSlots::use ("Tapes", { "ogg" }, 2);
        parent.setLookAndFeel (&look);
        parent.setBounds (100, 100, 400, 40);
        button = provider.createUploadsButton (parent);
        parent.addAndMakeVisible (*button);
        button->setBounds (10, 10, 110, 18);
        parent.addToDesktop (0);
        parent.setVisible (true);
        tick();
    }

    ~Uploads() override
    {
        provider.showUploadsPopup (false);
        FakeServiceSlots::clear();
        runMessageLoopUntil ([this] { return manager->getUploads().empty(); });
        for (auto* ended : manager->getResultTasks())
            manager->removeResult (ended);
        button.reset();
        parent.setLookAndFeel (nullptr);
    }

    /** Waits for the button's next 500 ms update. */
    void tick() { provider.timerCallback(); }

    /** An upload of a new instance of the script's service, started on the manager's pool. */
    core::Ref<remote_media::Service> startOne (zindo::test::FakeServiceScript& script)
    {
        auto service = manager->getService (script.name, true);
        manager->startUpload (service);
        return service;
    }

    /** An upload that runs to its end at once. */
    void finishOne()
    {
        const int before = manager->getResultCount();
        mixcloud->release = true;
        startOne (*mixcloud);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->getResultCount() == before + 1; }));
    }

    juce::String buttonText() const { return button->getButtonText(); }

    /** Waits for the list, as it reads the uploads when it shows, to hold the rows. */
    bool listHolds (int rows)
    {
        auto& model = provider.getUploadList()->getList().getUploadModel();
        return runMessageLoopUntil ([&] { model.refresh(); return model.getNumRows() == rows; });
    }

    remote_media::ServiceManager* manager = nullptr;
    std::shared_ptr<zindo::test::FakeServiceScript> mixcloud, tapes;
    tracks::RepositoryLookAndFeel look;
    juce::Component parent;
    tracks_db::ButtonProvider provider;
    std::unique_ptr<juce::Button> button;
};

} // namespace

TEST_F (Uploads, NoUploadReadsNoUploadsAndOpensNothing)
{
    EXPECT_EQ (buttonText(), "no uploads");
    button->setToggleState (true, juce::dontSendNotification);
    provider.showUploadsPopup (true);
    EXPECT_EQ (provider.getCallOut(), nullptr) << "the list has no rows";
    tick();
    EXPECT_FALSE (button->getToggleState()) << "the next update clears the toggle";
}

TEST_F (Uploads, TheCallOutTakesTwoToSevenRows)
{
    finishOne();
    tick();
    EXPECT_EQ (buttonText(), "1 upload");
    ASSERT_TRUE (listHolds (1));
    provider.showUploadsPopup (true);
    ASSERT_NE (provider.getCallOut(), nullptr);
    EXPECT_EQ (provider.getUploadList()->getWidth(), 382);
    EXPECT_EQ (provider.getUploadList()->getHeight(), 66) << "two rows and the header line";
    EXPECT_EQ (provider.getUploadList()->getHeader().getText(), "Uploads: 1 (finished)");
    provider.showUploadsPopup (false);
    EXPECT_EQ (provider.getCallOut(), nullptr);

    for (int i = 2; i <= 12; ++i)
        finishOne();
    tick();
    EXPECT_EQ (buttonText(), "12 uploads");
    ASSERT_TRUE (listHolds (12));
    provider.showUploadsPopup (true);
    ASSERT_NE (provider.getCallOut(), nullptr);
    EXPECT_EQ (provider.getUploadList()->getHeight(), 176) << "seven rows at most";
    auto& list = provider.getUploadList()->getList();
    EXPECT_EQ (list.getUploadModel().getNumRows(), 12);
    EXPECT_TRUE (list.getVerticalScrollBar().isVisible()) << "the rest scrolls";
}

TEST_F (Uploads, TheHiddenListKeepsNoTimerAndIsUpToDateWhenItShows)
{
    finishOne();
    tick();
    auto* content = provider.getUploadList();
    ASSERT_NE (content, nullptr);
    auto& model = content->getList().getUploadModel();
    EXPECT_FALSE (content->isTimerRunning());
    EXPECT_FALSE (model.isTimerRunning());

    // Two more finish while the list is hidden: the call-out opens over all three, headed right.
    finishOne();
    finishOne();
    provider.showUploadsPopup (true);
    ASSERT_NE (provider.getCallOut(), nullptr);
    EXPECT_EQ (model.getNumRows(), 3);
    EXPECT_EQ (content->getHeader().getText(), "Uploads: 3 (finished)");
    EXPECT_EQ (content->getHeight(), 88) << "three rows and the header line";
    EXPECT_TRUE (content->isTimerRunning());
    EXPECT_TRUE (model.isTimerRunning());

    provider.showUploadsPopup (false);
    EXPECT_FALSE (content->isTimerRunning());
    EXPECT_FALSE (model.isTimerRunning());

    // Closed, it stays as it was until it shows again.
    finishOne();
    EXPECT_EQ (content->getHeader().getText(), "Uploads: 3 (finished)");
    provider.showUploadsPopup (true);
    ASSERT_NE (provider.getCallOut(), nullptr);
    EXPECT_EQ (content->getHeader().getText(), "Uploads: 4 (finished)");
    EXPECT_EQ (model.getNumRows(), 4);
}

TEST_F (Uploads, RunningUploadsShowTheirMeanProgressAndTheHeaderCounts)
{
    mixcloud->setStatus (20.0f, {});
    tapes->setStatus (60.0f, {});
    const auto first = startOne (*mixcloud);
    const auto second = startOne (*tapes);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->getStatusText (first.get()) == "Mixcloud: 20%:waiting"
                                                   && manager->getStatusText (second.get()) == "Tapes: 60%:waiting"; }))
        << manager->getStatusText (first.get());
    tick();
    tick();
    EXPECT_EQ (buttonText(), "Uploading: 40%");

    // "Uploading:" at the left in the text colour, the percentage at the right in orange.
    const auto picture = button->createComponentSnapshot (button->getLocalBounds(), true, 1.0f);
    int orangeLeft = 0, orangeRight = 0, lightLeft = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto pixel = picture.getPixelAt (x, y);
            const bool orange = pixel.getRed() > 180 && pixel.getGreen() > 80 && pixel.getGreen() < 160 && pixel.getBlue() < 90;
            const bool light = pixel.getRed() > 150 && pixel.getBlue() > 150;
            (x < picture.getWidth() / 2 ? orangeLeft : orangeRight) += orange ? 1 : 0;
            lightLeft += light && x < picture.getWidth() / 2 ? 1 : 0;
        }
    EXPECT_GT (orangeRight, 5);
    EXPECT_EQ (orangeLeft, 0);
    EXPECT_GT (lightLeft, 5);
    provider.getUploadList()->updateHeader();
    EXPECT_EQ (provider.getUploadList()->getHeader().getText(), "Uploads: 0 / 2 (finished / total)");

    // The rows: the bar shows the status text, the percentage while the upload says nothing more.
    provider.showUploadsPopup (true);
    ASSERT_NE (provider.getCallOut(), nullptr);
    auto& model = provider.getUploadList()->getList().getUploadModel();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model.getNumRows() == 2; }));
    std::unique_ptr<juce::Component> owned (model.refreshComponentForRow (0, false, nullptr));
    auto* row = dynamic_cast<tracks_db::UploadListBoxItem*> (owned.get());
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getTitle().getText(), "Mixcloud Upload");
    // The list hears the progress on the message thread, after the manager has it.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return model.refreshComponentForRow (0, false, owned.get()) == owned.get() && row->getProgress() == 0.2; }))
        << row->getProgress();
    mixcloud->setStatus (30.0f, "Transcoding");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->getStatusText (first.get()) == "Mixcloud: 30%:Transcoding"; }));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model.refreshComponentForRow (0, false, owned.get()) == owned.get() && row->getBarText() == "Transcoding"; }))
        << row->getBarText().toStdString();
    tick();
    EXPECT_EQ (buttonText(), "Uploading: 60%") << "an upload with a status text is left out of the mean";

    // Stopped from its row: it leaves the manager and the list, as a cancelled upload.
    row->buttonClicked (nullptr);
    EXPECT_EQ (manager->getUploads().size(), 1u);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return model.getRunningCount() == 1; }));

    tapes->release = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->getResultCount() == 2; }));
    model.timerCallback();
    EXPECT_EQ (model.getRunningCount(), 0);
    ASSERT_EQ (model.getNumRows(), 2) << "their results";

    juce::StringArray ends;
    for (int i = 0; i < 2; ++i)
    {
        std::unique_ptr<juce::Component> result (model.refreshComponentForRow (i, false, nullptr));
        auto* item = dynamic_cast<tracks_db::ResultListBoxItem*> (result.get());
        ASSERT_NE (item, nullptr);
        ends.add (item->getLabel()->getText());
    }
    EXPECT_EQ (ends, juce::StringArray ({ "Cancelled Mixcloud", "Finished Tapes" }));
}

TEST_F (Uploads, ARemovedResultLeavesTheListWithItsWindow)
{
    finishOne();
    ASSERT_TRUE (listHolds (1));
    auto* ended = manager->getResultTasks().front();
    auto window = std::make_unique<juce::Component>();
    juce::Component::SafePointer<juce::Component> watch (window.get());
    manager->setResultComponent (ended, std::move (window));

    auto& model = provider.getUploadList()->getList().getUploadModel();
    std::unique_ptr<juce::Component> owned (model.refreshComponentForRow (0, false, nullptr));
    auto* row = dynamic_cast<tracks_db::ResultListBoxItem*> (owned.get());
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getLabel()->getText(), "Finished Mixcloud");
    row->buttonClicked (nullptr);
    EXPECT_EQ (manager->getResultCount(), 0);
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_TRUE (listHolds (0));
}

TEST_F (Uploads, AResultRowOffersTheLinksOfItsServicesResultWindowOrItsError)
{
    finishOne();
    ASSERT_TRUE (listHolds (1));
    auto* ended = manager->getResultTasks().front();
    auto service = manager->getService ("Mixcloud", true);
    remote_media::ServiceConfiguration config;
    remote_media::MixcloudServiceInfos infos (config);

    remote_media::MixcloudUploadResult good ("https://mc.example");
    good.parse (R"({"result": {"success": true, "key": "/dj/mix/"}})");
    manager->setResultComponent (ended, std::make_unique<remote_media::UploadResultDialog> (service, infos, good));

    auto& model = provider.getUploadList()->getList().getUploadModel();
    std::unique_ptr<juce::Component> owned (model.refreshComponentForRow (0, false, nullptr));
    auto* row = dynamic_cast<tracks_db::ResultListBoxItem*> (owned.get());
    ASSERT_NE (row, nullptr);
    ASSERT_EQ (row->getLinks().size(), 2u);
    EXPECT_EQ (row->getLinks()[0]->getButtonText(), "View");
    EXPECT_EQ (dynamic_cast<remote_media::WebLinkButton&> (*row->getLinks()[0]).getAddress(), "https://mc.example/dj/mix/");
    EXPECT_EQ (row->getLabel()->getText(), "Finished Mixcloud");

    // A failed upload's window: no link, and the row says why.
    remote_media::MixcloudUploadResult bad;
    bad.parse (R"({"error": {"message": "Too big", "type": "Size"}})");
    manager->setResultComponent (ended, std::make_unique<remote_media::UploadResultDialog> (service, infos, bad));
    row->setResult (ended);
    EXPECT_TRUE (row->getLinks().empty());
    EXPECT_EQ (row->getLabel()->getText(), "Finished Mixcloud - Completed with error: Too big (code:Size).");
}

TEST_F (Uploads, APressOutsideClosesTheCallOut)
{
    finishOne();
    tick();
    ASSERT_TRUE (listHolds (1));
    button->setToggleState (true, juce::dontSendNotification);
    provider.showUploadsPopup (true);
    ASSERT_NE (provider.getCallOut(), nullptr);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto press = [&] (juce::Point<float> at)
    {
        return juce::MouseEvent (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &parent, &parent, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
    };
    provider.mouseDown (press (button->getScreenBounds().getCentre().toFloat() - parent.getScreenPosition().toFloat()));
    EXPECT_NE (provider.getCallOut(), nullptr) << "a press on the button itself";

    provider.mouseDown (press ({ 390.0f, 35.0f }));
    EXPECT_EQ (provider.getCallOut(), nullptr);
    EXPECT_FALSE (button->getToggleState());
}

TEST (ResultLinks, OpenOnlyWebAndMailAddressesWithoutAShell)
{
    zindo::test::FakeDesktopOpener opener;
    tracks_db::SafeLinkButton links[] = { { "Listen", "https://example.com/set?a=1&b=$(id)`id`" },
                                          { "Mail", "mailto:dj@example.com" },
                                          { "Bad", "file:///etc/passwd" } };

    for (auto& link : links)
        link.clicked();

    const auto calls = opener.waitForCalls (2);
    ASSERT_EQ (calls.size(), 2u) << "the file address is refused";
    // The openers run detached: either may finish first.
    juce::StringArray opened;
    for (const auto& call : calls)
    {
        EXPECT_EQ (call.size(), 1) << "one argument, no shell";
        opened.add (call.joinIntoString ("|"));
    }
    opened.sort (false);
    EXPECT_EQ (opened, juce::StringArray ({ "https://example.com/set?a=1&b=$(id)`id`", "mailto:dj@example.com" }));
}

TEST_F (Uploads, TheButtonRestsWhileNothingUploadsAndWakesForAnUploadThatStarts)
{
    // Nothing runs and nothing is shown: a few quiet updates and the button's timer stops.
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! provider.isTimerRunning(); }, 5000));
    EXPECT_EQ (buttonText(), "no uploads");

    // An upload that starts wakes it: the text follows the upload, then its result, on the
    // button's own timer.
    startOne (*tapes);
    EXPECT_TRUE (provider.isTimerRunning());
    ASSERT_TRUE (runMessageLoopUntil ([this] { return buttonText().startsWith ("Uploading:"); }, 5000)) << buttonText();
    tapes->release = true;
    ASSERT_TRUE (runMessageLoopUntil ([this] { return buttonText() == "1 upload"; }, 5000)) << buttonText();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return ! provider.isTimerRunning(); }, 5000));

    // A result removed (as the list's rows do) is counted again.
    for (auto* ended : manager->getResultTasks())
        manager->removeResult (ended);
    EXPECT_TRUE (provider.isTimerRunning());
    ASSERT_TRUE (runMessageLoopUntil ([this] { return buttonText() == "no uploads"; }, 5000)) << buttonText();
}
