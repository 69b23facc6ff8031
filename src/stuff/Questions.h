#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace stuff
{

/** One modal question of the browsing commands (delete, move, import and export clashes):
    a title, a text and two or three buttons, the last of them the refusal. */
struct Question
{
    juce::String title;
    juce::String text;
    /** Two buttons (OK/Cancel, with empty texts for the toolkit's own) or three (Yes/No/Cancel
        style, "Replace", "Merge", "Cancel" say). */
    juce::StringArray buttons;
};

/** The answer: 1 for the first button, 2 for the second of three, 0 for the last (refusal). */
using QuestionAsker = std::function<int (const Question&)>;

/** Asks through the installed asker, else with a modal alert window (question icon). Message
    thread. */
int askQuestion (const Question& question);

/** Replaces how questions are asked (tests answer them); an empty function restores the alert
    windows. Message thread. */
void setQuestionAsker (QuestionAsker asker);

} // namespace stuff
