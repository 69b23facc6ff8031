#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "remote_media/ServiceManager.h"
#include "task/Task.h"
#include "tracks-db/UploadList.h"
#include "tracks/RepositoryLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::runMessageLoopUntil;

/** An upload's task as the service manager holds it; the test drives it through the manager. */
struct UploadTask : task::Task
{
    explicit UploadTask (const juce::String& name) : task::Task (name) {}
    bool launch() override { return true; }
};

/** A header's uploads button in the collection look, on screen, over the program's service
    manager with one service. */
class Uploads : public zindo::test::GuiTest
{
protected:
    Uploads()
    {
        manager = remote_media::ServiceManager::getInstance();
        juce::Image logo (juce::Image::ARGB, 16, 16, true);
        if (manager->findService ("Mixcloud") == nullptr)
            manager->addService ({ "Mixcloud", logo, "*.mp3" });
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
        for (const auto id : manager->getResultIds())
            manager->removeResult (id);
        for (auto* running : manager->getRunningTasks())
            manager->stopTask (running);
        button.reset();
        parent.setLookAndFeel (nullptr);
    }

    /** Waits for the button's next 500 ms update. */
    void tick() { provider.timerCallback(); }

    void finishOne (const juce::String& name, std::vector<std::pair<juce::String, juce::String>> links = {})
    {
        UploadTask job (name);
        manager->addUpload (&job, { name, {}, "Mixcloud" });
        remote_media::UploadResult result;
        result.serviceName = "Mixcloud";
        result.messageWithLinks = name + " is online";
        result.messageWithoutLinks = name + " was uploaded";
        result.links = std::move (links);
        manager->finishUpload (&job, result);
    }

    juce::String buttonText() const { return button->getButtonText(); }

    /** Waits for the list's 500 ms refresh to hold the rows. */
    bool listHolds (int rows)
    {
        auto& model = provider.getUploadList()->getList().getUploadModel();
        return runMessageLoopUntil ([&] { return model.getNumRows() == rows; });
    }

    remote_media::ServiceManager* manager = nullptr;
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
    finishOne ("Set one");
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
        finishOne ("Set " + juce::String (i));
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

TEST_F (Uploads, RunningUploadsShowTheirMeanProgressAndTheHeaderCounts)
{
    UploadTask first ("Mix A"), second ("Mix B");
    manager->addUpload (&first, { "Mix A", {}, "Mixcloud" });
    manager->addUpload (&second, { "Mix B", {}, "Mixcloud" });
    manager->setUploadProgress (&first, 20.0f, {});
    manager->setUploadProgress (&second, 60.0f, {});
    tick();
    tick();
    EXPECT_EQ (buttonText(), "Uploading: 40%");
    EXPECT_EQ (manager->getProgressText (&first), "Mix A: 20%:");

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

    // The rows: the bar shows the percentage without a status text, else the text.
    provider.showUploadsPopup (true);
    ASSERT_NE (provider.getCallOut(), nullptr);
    auto& model = provider.getUploadList()->getList().getUploadModel();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return model.getNumRows() == 2; }));
    std::unique_ptr<juce::Component> owned (model.refreshComponentForRow (0, false, nullptr));
    auto* row = dynamic_cast<tracks_db::UploadListBoxItem*> (owned.get());
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getBarText(), "20%");
    EXPECT_DOUBLE_EQ (row->getProgress(), 0.2);
    manager->setUploadProgress (&first, 30.0f, "Transcoding");
    ASSERT_EQ (model.refreshComponentForRow (0, false, owned.get()), owned.get()) << "the row's item is reused";
    EXPECT_EQ (row->getBarText(), "Transcoding");
    tick();
    EXPECT_EQ (buttonText(), "Uploading: 60%") << "an upload with a status text is left out of the mean";

    // Stopped from its row: it leaves the manager and the list.
    row->buttonClicked (nullptr);
    EXPECT_EQ (manager->getRunningCount(), 1);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return model.getNumRows() == 1; }));
    manager->finishUpload (&second, {});
    model.timerCallback();
    EXPECT_EQ (model.getNumRows(), 1) << "its result";
    EXPECT_EQ (model.getRunningCount(), 0);
}

TEST_F (Uploads, APressOutsideClosesTheCallOut)
{
    finishOne ("Set one");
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

TEST_F (Uploads, ResultLinksOpenOnlyWebAndMailAddressesWithoutAShell)
{
    zindo::test::FakeDesktopOpener opener;
    finishOne ("Set one", { { "Listen", "https://example.com/set?a=1&b=$(id)`id`" }, { "Mail", "mailto:dj@example.com" },
                            { "Bad", "file:///etc/passwd" } });
    ASSERT_TRUE (listHolds (1));
    auto& model = provider.getUploadList()->getList().getUploadModel();
    std::unique_ptr<juce::Component> owned (model.refreshComponentForRow (0, false, nullptr));
    auto* row = dynamic_cast<tracks_db::ResultListBoxItem*> (owned.get());
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getLabel()->getText(), "Set one is online");
    ASSERT_EQ (row->getLinks().size(), 3);

    for (auto* link : row->getLinks())
        link->clicked();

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
