#include "stuff/Questions.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

namespace
{
QuestionAsker& installedAsker()
{
    static QuestionAsker asker;
    return asker;
}
} // namespace

int askQuestion (const Question& question)
{
    if (installedAsker())
        return installedAsker() (question);

    if (question.buttons.size() >= 3)
        return juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, question.title, question.text,
                                                      question.buttons[0], question.buttons[1], question.buttons[2], nullptr, nullptr);

    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, question.title, question.text,
                                               question.buttons[0], question.buttons[1], nullptr, nullptr)
               ? 1
               : 0;
}

void setQuestionAsker (QuestionAsker asker) { installedAsker() = std::move (asker); }

} // namespace stuff
