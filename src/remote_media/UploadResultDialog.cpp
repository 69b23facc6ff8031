#include "remote_media/UploadResultDialog.h"

#include "core/DesktopLauncher.h"

namespace remote_media
{

WebLinkButton::WebLinkButton (const juce::String& text, const juce::String& linkAddress)
    : juce::HyperlinkButton (text, juce::URL()), address (linkAddress)
{
    setTooltip (address);
}

void WebLinkButton::clicked()
{
    // Never JUCE's opener: it hands the text to a shell on Linux.
    core::openWebAddress (address);
}

UploadResultDialog::UploadResultDialog (const core::Ref<Service>& s, const ServiceInfos& descriptor, const UploadResult& r)
    : service (s), result (&r)
{
    logo = std::make_unique<vice::ImageURLComponent> ("logo");
    logo->setImagePlacement (juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize));
    logo->setImage (descriptor.logo);

    if (r.thumbnailUrl.isNotEmpty())
        logo->setURL (getThumbnailUrl(), {});

    const auto title = juce::translate ("Your file is availlable") + juce::translate (":");
    messageLabel.setName (title);
    messageLabel.setText (title, juce::dontSendNotification);

    const auto& labels = r.links.getAllKeys();
    const auto& addresses = r.links.getAllValues();

    for (int i = 0; i < labels.size(); ++i)
        linkButtons.add (new WebLinkButton (labels[i], addresses[i]));

    addAndMakeVisible (*logo);
    addAndMakeVisible (messageLabel);

    for (auto* button : linkButtons)
        addAndMakeVisible (button);

    if (r.error == 1)
    {
        for (auto* button : linkButtons)
            button->setVisible (false);

        // A message that ends its own sentence ("Upload has been cancelled.") gets no second stop.
        const auto ending = r.code.isNotEmpty() ? " (code:" + r.code + ")." : r.message.endsWithChar ('.') ? juce::String() : juce::String (".");
        messageLabel.setText (juce::translate ("Completed with error") + juce::translate (":") + " " + r.message + ending,
                              juce::dontSendNotification);
    }

    setSize (300, 200 + 40 * linkButtons.size());
}

UploadResultDialog::~UploadResultDialog()
{
    // The logo goes first: its download stops with it.
    removeChildComponent (logo.get());
    logo.reset();
}

juce::String UploadResultDialog::getServiceName() const { return service != nullptr ? service->getName() : juce::String(); }

juce::String UploadResultDialog::getUploadTitle() const
{
    return service != nullptr ? service->getUploadDetails().title : juce::String();
}

juce::String UploadResultDialog::getMessage() const { return messageLabel.getText(); }

juce::URL UploadResultDialog::getThumbnailUrl() const { return juce::URL (result->thumbnailUrl); }

std::vector<std::unique_ptr<juce::HyperlinkButton>> UploadResultDialog::createLinkButtons() const
{
    std::vector<std::unique_ptr<juce::HyperlinkButton>> buttons;

    for (auto* button : linkButtons)
        if (button->isVisible())
            buttons.push_back (std::make_unique<WebLinkButton> (button->getButtonText(), button->getAddress()));

    return buttons;
}

void UploadResultDialog::resized()
{
    const int w = getWidth();
    logo->setBounds (0, 20, w, 120);
    messageLabel.setBounds (10, 150, w - 20, 30);

    for (int k = 0; k < linkButtons.size(); ++k)
        linkButtons[k]->setBounds (10, 190 + 40 * k, w - 20, 30);
}

} // namespace remote_media
