#pragma once

#include "maquillage/Dialogs.h"

#include <functional>

namespace zindo::test
{

/** Dialogs that a test answers: every call is recorded, an optional action stands for the time
    the user takes (it may run the message loop), and the file dialog answers chosenFile (none
    means cancelled). The program's dialogs while it lives. */
class FakeDialogs : public maquillage::Dialogs
{
public:
    FakeDialogs() { maquillage::Dialogs::setCurrent (this); }
    ~FakeDialogs() override { maquillage::Dialogs::setCurrent (nullptr); }

    struct Call
    {
        juce::String title, text, buttonOrPatterns;
        juce::File startFolder;
    };

    void showMessage (const juce::String& title, const juce::String& message, const juce::String& buttonText) override
    {
        messages.push_back ({ title, message, buttonText, {} });

        if (whileOpen)
            whileOpen();
    }

    void showNotice (const juce::String& title, const juce::String& message) override
    {
        notices.push_back ({ title, message, {}, {} });
    }

    juce::File chooseFileToOpen (const juce::String& title, const juce::File& startFolder,
                                 const juce::String& patterns) override
    {
        fileDialogs.push_back ({ title, {}, patterns, startFolder });

        if (whileOpen)
            whileOpen();

        return chosenFile;
    }

    std::vector<Call> messages, fileDialogs, notices;
    std::function<void()> whileOpen;
    juce::File chosenFile;
};

} // namespace zindo::test
