#pragma once

#include "remote_media/Service.h"
#include "remote_media/ServiceInfos.h"
#include "remote_media/UploadResult.h"

#include "vice/ImageURLComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace remote_media
{

/** A link to a page of an uploaded item. A click opens the address only through the program's
    own launcher, and only an http or https one (the address comes from the service's answer). */
class WebLinkButton : public juce::HyperlinkButton
{
public:
    WebLinkButton (const juce::String& text, const juce::String& address);
    const juce::String& getAddress() const noexcept { return address; }
    void clicked() override;

private:
    juce::String address;
};

/** How an upload ended, as the uploads list shows it: the service's logo (replaced by the
    item's thumbnail once downloaded), a message and a link per page of the new item; after a
    failure, the error text and no link.

    Message thread. Keeps its service alive; the result it shows is the service's last result,
    which lives as long as the service. */
class UploadResultDialog : public juce::Component
{
public:
    UploadResultDialog (const core::Ref<Service>& service, const ServiceInfos& descriptor, const UploadResult& result);
    ~UploadResultDialog() override;

    juce::String getServiceName() const;
    juce::String getUploadTitle() const;
    juce::String getMessage() const;
    juce::URL getThumbnailUrl() const;

    /** New buttons, one per visible link, for the caller to own; none after a failure. */
    std::vector<std::unique_ptr<juce::HyperlinkButton>> createLinkButtons() const;

    void resized() override;

    std::unique_ptr<vice::ImageURLComponent> logo;
    juce::OwnedArray<WebLinkButton> linkButtons;
    juce::Label messageLabel;

private:
    core::Ref<Service> service;
    const UploadResult* result;
};

} // namespace remote_media
