#include "stuff/Questions.h"

#include "trace/Traces.h"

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

NoticeTeller& installedTeller()
{
    static NoticeTeller teller;
    return teller;
}

void tellOnMessageThread (const Notice& notice)
{
    if (installedTeller())
        installedTeller() (notice);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, notice.title, notice.text,
                                                notice.button);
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

void tellUser (const Notice& notice)
{
    trace::trace ("Notice", notice.title + ": " + notice.text);

    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return;
    if (manager->isThisTheMessageThread())
        tellOnMessageThread (notice);
    else
        juce::MessageManager::callAsync ([notice] { tellOnMessageThread (notice); });
}

void setNoticeTeller (NoticeTeller teller) { installedTeller() = std::move (teller); }

} // namespace stuff
