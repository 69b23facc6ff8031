#include "maquillage/ApplicationMainWindow.h"

namespace maquillage
{

ApplicationMainWindow::ApplicationMainWindow (const juce::String& title, juce::Colour background,
                                              int titleBarButtons, bool addToDesktop)
    : juce::DocumentWindow (title, background, titleBarButtons, addToDesktop)
{
}

void ApplicationMainWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

} // namespace maquillage
