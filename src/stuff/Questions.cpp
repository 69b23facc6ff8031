#include "stuff/Questions.h"

#include "trace/Traces.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

void tellHeld (const Notice& notice);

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

NoticeHolder*& currentHolder()
{
    static NoticeHolder* holder = nullptr;
    return holder;
}

void tellOnMessageThread (const Notice& notice)
{
    if (currentHolder() != nullptr)
    {
        tellHeld (notice);
        return;
    }
    if (installedTeller())
        installedTeller() (notice);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, notice.title, notice.text,
                                                notice.button);
}
/** The alert window with the buttons and a tick box under them, run modally; its answer
    follows askQuestion's numbering. */
int askWithToggle (const Question& question)
{
    juce::AlertWindow window (question.title, question.text, juce::MessageBoxIconType::QuestionIcon);
    const auto count = juce::jmax (2, question.buttons.size());
    for (int i = 0; i < count; ++i)
    {
        const auto text = question.buttons[i].isNotEmpty() ? question.buttons[i] : juce::String (i == 0 ? "OK" : "Cancel");
        // The last button is the refusal (0); the others count from 1.
        window.addButton (text, i == count - 1 ? 0 : i + 1);
    }

    juce::ToggleButton box (question.toggle);
    box.setSize (360, 24);
    window.addCustomComponent (&box);

    const auto answer = window.runModalLoop();
    question.toggled = box.getToggleState();
    window.removeCustomComponent (0);
    return answer;
}
} // namespace

int askQuestion (const Question& question)
{
    if (installedAsker())
        return installedAsker() (question);

    if (question.toggle.isNotEmpty())
        return askWithToggle (question);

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

void tellHeld (const Notice& notice)
{
    currentHolder()->notices.push_back (notice);
}

NoticeHolder::NoticeHolder() : previous (currentHolder())
{
    currentHolder() = this;
}

NoticeHolder::~NoticeHolder()
{
    currentHolder() = previous;
    for (const auto& notice : notices)
        tellOnMessageThread (notice);
}

Notice NoticeHolder::takeFirst()
{
    if (notices.empty())
        return {};
    auto first = notices.front();
    notices.erase (notices.begin());
    return first;
}

} // namespace stuff
