#pragma once

#include "maquillage/ScriptHost.h"

#include <functional>

namespace zindo::test
{

/** A script host that records every snippet and key press and answers snippets through a
    function (empty results by default). It is the program's host while it lives. */
class RecordingScriptHost : public maquillage::ScriptHost
{
public:
    /** The result text and the return code of one snippet. */
    struct Answer
    {
        juce::String result;
        int code = 0;
    };

    RecordingScriptHost() { maquillage::ScriptHost::setCurrent (this); }
    ~RecordingScriptHost() override { maquillage::ScriptHost::setCurrent (nullptr); }

    int executeSnippet (const juce::String& text, juce::String& result, int) override
    {
        snippets.add (text);
        const auto answer = answerFor ? answerFor (text) : Answer {};
        result = answer.code < 0 ? juce::String() : answer.result;
        return answer.code;
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        keys.add (key);
        keyOrigins.add (origin);
        return false;
    }

    std::function<Answer (const juce::String&)> answerFor;
    juce::StringArray snippets;
    juce::Array<juce::KeyPress> keys;
    juce::Array<juce::Component*> keyOrigins;
};

} // namespace zindo::test
