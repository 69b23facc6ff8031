#include "vmod/Alerts.h"

namespace vmod
{
namespace
{
MessageBoxPresenter& presenter()
{
    static MessageBoxPresenter instance;
    return instance;
}
} // namespace

void setMessageBoxPresenter (MessageBoxPresenter newPresenter) { presenter() = std::move (newPresenter); }

void showMessageBox (const juce::String& title, const juce::String& message, const juce::String& button)
{
    if (presenter())
    {
        presenter() (MessageBox { title, message, button });
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message, button);
}

} // namespace vmod
