#include "maquillage/ScriptHost.h"

#include "maquillage/LayoutManager.h"

namespace maquillage
{

namespace
{
ScriptHost* currentHost = nullptr;
}

ScriptHost* ScriptHost::getCurrent() noexcept { return currentHost; }
void ScriptHost::setCurrent (ScriptHost* host) noexcept { currentHost = host; }

void ScriptHost::setLayoutManager (LayoutManager* manager, juce::ApplicationCommandManager* commands)
{
    layoutManager = manager;
    commandManager = commands;
}

void ScriptHost::switchCase (const juce::String& switchId, const juce::String& caseId)
{
    if (layoutManager != nullptr)
        layoutManager->switchCase (switchId, caseId);
}

juce::String escapeQuotes (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        switch (c)
        {
            case '\\': out << "\\\\"; break;
            case '\'': out << "\\'"; break;
            case '"':  out << "\\\""; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\t': out << "\\t"; break;
            case 0x2028: out << "\\u2028"; break;
            case 0x2029: out << "\\u2029"; break;
            default:
                if (c < 0x20 || c == 0x7f)
                    out << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
                else
                    out << juce::String::charToString (c);
                break;
        }
    }

    return out;
}

juce::String quotedCall (const juce::String& function, const juce::String& argument)
{
    return function + "('" + escapeQuotes (argument) + "');";
}

juce::String quotedListCall (const juce::String& function, const juce::StringArray& items)
{
    juce::StringArray quoted;
    for (const auto& item : items)
        quoted.add ("'" + escapeQuotes (item) + "'");
    return function + "([" + quoted.joinIntoString (", ") + "]);";
}

namespace
{
juce::String runSnippet (const juce::String& function, const juce::String& snippet)
{
    auto* host = ScriptHost::getCurrent();

    if (function.isEmpty() || host == nullptr)
        return {};

    juce::String result;

    if (host->executeSnippet (snippet, result, 0) < 0)
        return {};

    return result;
}
} // namespace

juce::String runQuotedCall (const juce::String& function, const juce::String& argument)
{
    return function.isEmpty() ? juce::String() : runSnippet (function, quotedCall (function, argument));
}

juce::String runQuotedListCall (const juce::String& function, const juce::StringArray& items)
{
    return function.isEmpty() ? juce::String() : runSnippet (function, quotedListCall (function, items));
}

} // namespace maquillage
