#pragma once

#include "core/Ref.h"
#include "lube/objects/ImageObject.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** Shows the picture of its image port, unscaled and centred; nothing without a picture. Its
    second port switches the component's buffered-to-image mode. Takes no mouse clicks.
    Message thread only. */
class ImageComponent : public juce::Component, public pipes::ComponentPortHolder
{
public:
    using ImagePort = pipes::RefConnectionPort<core::Ref<ImageObject>>;

    ImageComponent();
    ~ImageComponent() override;

    juce::String getName() const override { return "ImageComponent"; }

    void paint (juce::Graphics& g) override;

    pipes::Input<ImagePort> image;
    pipes::Input<pipes::BoolPort> bufferedToImage;

protected:
    void portsChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE (ImageComponent)
};

} // namespace lube
