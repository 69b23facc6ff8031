#pragma once

#include <juce_core/juce_core.h>

namespace pluginsdk
{

/** One skin patch a plug-in brings: a fragment of layout, style and script for the host to put
    into the loaded skin at the component whose id is the insertion point, and the hooks to run
    after it is in and before it leaves. Texts are empty when the patch has no such part.

    The plug-in owns the records; the host reads them on the message thread between the
    plug-in's applyGuiPatches and removeGuiPatches. */
struct GuiPatch
{
    /** How the structure joins the skin. */
    enum InsertionMode
    {
        insertAsLastChild = 0,
        insertAsFirstChild = 1,
        insertBefore = 2,
        insertAfter = 3,
        insertAsAttribute = 4
    };

    juce::String name;
    juce::String insertionPoint;
    int insertionMode = insertAsLastChild;
    juce::String structure;
    juce::String style;
    juce::String scriptName;
    juce::String script;
    juce::String loadHook;
    juce::String unloadHook;
};

} // namespace pluginsdk
