#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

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
    /** With a text, a tick box under the buttons ("Don't ask me again." say); unticked at
        first. Whoever answers the question sets toggled to what the box held when it was
        answered (the alert window does; an installed asker may). */
    juce::String toggle {};
    mutable bool toggled = false;
};

/** The answer: 1 for the first button, 2 for the second of three, 0 for the last (refusal). */
using QuestionAsker = std::function<int (const Question&)>;

/** Asks through the installed asker, else with a modal alert window (question icon). Message
    thread. */
int askQuestion (const Question& question);

/** Replaces how questions are asked (tests answer them); an empty function restores the alert
    windows. Message thread. */
void setQuestionAsker (QuestionAsker asker);

/** Something the user must know and has nothing to choose about: a failure that lost or kept
    back their data (a full disk, a damaged collection file), with what was kept. */
struct Notice
{
    juce::String title;
    juce::String text;
    /** The alert's one button; empty for the alert window's own. */
    juce::String button;
};

using NoticeTeller = std::function<void (const Notice&)>;

/** Writes the notice to the trace, then tells it through the installed teller, else in an alert
    window (warning icon) that does not wait for its button. From any thread: off the message
    thread it is told there, later; without a message loop only the trace has it. */
void tellUser (const Notice& notice);

/** Replaces how notices are told (tests read them); an empty function restores the alert
    windows. Message thread. */
void setNoticeTeller (NoticeTeller teller);

/** While one lives, the notices that reach the message thread are kept in it instead of told: a
    job that stops on a failure tells it once, in its own message, rather than under one notice
    per part of the work. What it still holds when it goes is told then. The latest one made
    holds; message thread only. */
class NoticeHolder
{
public:
    NoticeHolder();
    ~NoticeHolder();

    bool isEmpty() const noexcept { return notices.empty(); }
    /** The first notice held (what happened first), which then counts as told; the others stay. */
    Notice takeFirst();

private:
    friend void tellHeld (const Notice&);
    NoticeHolder* previous = nullptr;
    std::vector<Notice> notices;

    NoticeHolder (const NoticeHolder&) = delete;
    NoticeHolder& operator= (const NoticeHolder&) = delete;
};

} // namespace stuff
