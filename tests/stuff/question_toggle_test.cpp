// A question with a tick box, through the real alert window: the button pressed is the answer
// and the box's state comes back with it.
#include "stuff/Questions.h"

#include "support/GuiTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
class QuestionToggle : public zindo::test::GuiTest
{
};

/** Once the alert window is up: ticks its box when asked, then clicks the button named. */
void answerWhenShown (const juce::String& button, bool tick)
{
    juce::MessageManager::callAsync ([button, tick]
    {
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (window == nullptr)
        {
            answerWhenShown (button, tick);
            return;
        }
        for (auto* child : window->getChildren())
        {
            if (auto* box = dynamic_cast<juce::ToggleButton*> (child); box != nullptr && tick)
                box->setToggleState (true, juce::dontSendNotification);
        }
        for (auto* child : window->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == button)
                b->triggerClick();
    });
}
} // namespace

TEST_F (QuestionToggle, TheAnswerAndTheBoxComeBackTogether)
{
    const struct
    {
        const char* button;
        bool tick;
        int answer;
    } cases[] = { { "Yes", true, 1 }, { "No", true, 0 }, { "Yes", false, 1 } };

    for (const auto& c : cases)
    {
        stuff::Question question { "track.mp3", "This track already exists in current collection.", { "Yes", "No" }, "Don't ask me again." };
        answerWhenShown (c.button, c.tick);
        EXPECT_EQ (stuff::askQuestion (question), c.answer) << c.button;
        EXPECT_EQ (question.toggled, c.tick) << c.button;
    }
}

TEST_F (QuestionToggle, AnInstalledAskerAnswersTheBoxToo)
{
    stuff::setQuestionAsker ([] (const stuff::Question& q)
    {
        q.toggled = q.toggle.isNotEmpty();
        return 2;
    });
    stuff::Question question { "t", "x", { "Replace", "Add", "Cancel" }, "Don't ask me again." };
    EXPECT_EQ (stuff::askQuestion (question), 2);
    EXPECT_TRUE (question.toggled);
    stuff::setQuestionAsker ({});
}
