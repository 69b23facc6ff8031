#include "maquillage/Dialogs.h"

#include "trace/Traces.h"

namespace maquillage
{

namespace
{
Dialogs* replacement = nullptr;
}

void Dialogs::showMessage (const juce::String& title, const juce::String& message, const juce::String& buttonText)
{
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, title, message, buttonText);
}

void Dialogs::showNotice (const juce::String& title, const juce::String& message)
{
    // Outside a running application there is nobody to tell (the trace has it).
    if (juce::JUCEApplicationBase::getInstance() == nullptr || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::File Dialogs::chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns)
{
    juce::FileChooser chooser (title, startFolder, patterns, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

void reportSkinTrouble (juce::StringArray& told, const juce::String& kind, const juce::String& message)
{
    trace::trace (trace::here(), "Skin: " + message);

    if (told.contains (kind))
        return;

    told.add (kind);
    Dialogs::getCurrent().showNotice (juce::translate ("Skin"), message);
}

Dialogs& Dialogs::getCurrent()
{
    static Dialogs real;
    return replacement != nullptr ? *replacement : real;
}

void Dialogs::setCurrent (Dialogs* dialogs) noexcept { replacement = dialogs; }

} // namespace maquillage
