#include "maquillage/Dialogs.h"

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

juce::File Dialogs::chooseFileToOpen (const juce::String& title, const juce::File& startFolder, const juce::String& patterns)
{
    juce::FileChooser chooser (title, startFolder, patterns, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

Dialogs& Dialogs::getCurrent()
{
    static Dialogs real;
    return replacement != nullptr ? *replacement : real;
}

void Dialogs::setCurrent (Dialogs* dialogs) noexcept { replacement = dialogs; }

} // namespace maquillage
