// A skin's script text, run by the script host: whatever it holds (endless loops, endless
// recursion, a heap filled, broken syntax) ends the run, never the program; and any text
// handed to a script function through the quoting arrives unchanged.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "maquillage/Dialogs.h"
#include "maquillage/GuiActionManager.h"

#include <cstdlib>

namespace
{

// Scripts may ask for message boxes and file dialogs: here they close at once, as cancelled.
struct ClosedDialogs : maquillage::Dialogs
{
    void showMessage (const juce::String&, const juce::String&, const juce::String&) override {}
    void showNotice (const juce::String&, const juce::String&) override {}
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
};

} // namespace

ZINDO_FUZZ_TARGET
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static ClosedDialogs dialogs;
    maquillage::Dialogs::setCurrent (&dialogs);
    static auto* host = []
    {
        // One isolate for the whole run (made once, never freed: V8 cannot start again).
        auto* made = new maquillage::GuiActionManager();
        maquillage::GuiActionManager::Limits limits;
        limits.scriptElementBudgetMs = 100;
        limits.snippetBudgetMs = 100;
        limits.heapLimitBytes = std::size_t (32) << 20;
        made->setLimits (limits);
        return made;
    }();

    // The host is the program's only while this input runs: other targets of the same
    // program have no script host.
    maquillage::GuiActionManager::instance = host;
    maquillage::ScriptHost::setCurrent (host);

    const auto text = core::utf8OrLatin1Text (data, std::min (size, std::size_t (1) << 16));

    host->resetScripts();
    host->runScript (text, "fuzz.js");

    juce::String echoed;
    host->runScript ("function zindoEcho (text) { return text; }", "echo.js");

    if (! host->runCompiled ("zindoEcho" + maquillage::GuiActionManager::quotedCallSuffix (text), "call", echoed)
        || echoed != text)
        std::abort();

    maquillage::GuiActionManager::instance = nullptr;
    maquillage::ScriptHost::setCurrent (nullptr);
    maquillage::Dialogs::setCurrent (nullptr);
    return 0;
}
