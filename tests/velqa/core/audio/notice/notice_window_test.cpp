// A notice (a lost sound card, a recording gone on in a new file) is read, not answered: it
// holds up nothing, and its button closes it.

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/core/audio/NoticeWindow.h"

namespace
{

juce::Component* findNotice (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* component = desktop.getComponent (i); component->getName() == title)
            return component;

    return nullptr;
}

class NoticeWindowTest : public zindo::test::GuiTest
{
};

} // namespace

TEST_F (NoticeWindowTest, ShowsTheTextWithoutAModalStateAndClosesWithItsButton)
{
    velqa::showNotice ("Audio device", "The audio device \"system\" was lost.");
    auto* notice = findNotice ("Audio device");
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isShowing());
    EXPECT_TRUE (notice->isAlwaysOnTop());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "a quit is never held up by it";

    juce::StringArray texts;
    juce::Button* ok = nullptr;
    for (auto* child : notice->getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
        if (auto* button = dynamic_cast<juce::Button*> (child))
            ok = button;
    }
    EXPECT_TRUE (texts.contains ("The audio device \"system\" was lost."));
    ASSERT_NE (ok, nullptr);
    EXPECT_TRUE (ok->getBounds().getBottom() <= notice->getHeight()) << "the button is inside the window";

    ok->triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([] { return findNotice ("Audio device") == nullptr; }, 2000));
}

TEST_F (NoticeWindowTest, ASecondNoticeOfTheSameCauseTakesTheOpenWindowAndReturnClosesIt)
{
    velqa::showNotice ("Audio device", "The audio device \"system\" was lost.");
    velqa::showNotice ("Audio device", "The audio device \"system\" was lost. It stopped.");
    velqa::showNotice ("Recording", "The recording goes on in \"set (2).aiff\".");

    int audioNotices = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        audioNotices += desktop.getComponent (i)->getName() == "Audio device" ? 1 : 0;
    EXPECT_EQ (audioNotices, 1) << "one window per cause";
    ASSERT_NE (findNotice ("Recording"), nullptr) << "another cause has its own";

    juce::StringArray texts;
    for (auto* child : findNotice ("Audio device")->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
    EXPECT_TRUE (texts.contains ("The audio device \"system\" was lost. It stopped.")) << texts.joinIntoString ("|");

    // The window takes the keyboard by itself; Return closes it.
    auto* notice = findNotice ("Audio device");
    notice->toFront (true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return notice->hasKeyboardFocus (true); }, 3000)) << "the notice has no keyboard";
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    focused->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([] { return findNotice ("Audio device") == nullptr; }, 2000));
    juce::DeletedAtShutdown::deleteAll();
}

TEST_F (NoticeWindowTest, OneStillOpenAtShutdownGoesWithIt)
{
    velqa::showNotice ("Recording", "The recording goes on in \"set (2).aiff\".");
    ASSERT_NE (findNotice ("Recording"), nullptr);
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ (findNotice ("Recording"), nullptr);
}
