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

void showMessageBox (const juce::String& title, const juce::String& message)
{
    if (presenter())
    {
        presenter() (MessageBox { title, message });
        return;
    }

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message, "OK");
}

} // namespace vmod
