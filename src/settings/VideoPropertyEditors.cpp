#include "settings/VideoPropertyEditors.h"

#include "settings/CameraPreviewEditorComponent.h"
#include "settings/CorrespondanceListComponent.h"
#include "settings/FilterMaskListComponent.h"
#include "settings/PlaneTransformEditorComponent.h"
#include "vice/LayoutManager.h"

namespace settings
{

namespace
{
std::unique_ptr<juce::Component> framed (juce::Component* content, const char* title)
{
    auto frame = std::make_unique<vice::Frame> (content, juce::translate (title), juce::BorderSize<int> (15, 20, 15, 20));
    frame->setSize (540, 380);
    return frame;
}
} // namespace

std::unique_ptr<juce::Component> CameraPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<CameraPreviewEditorComponent> (value);
}

std::unique_ptr<juce::Component> FilterMaskListPropertyEditor::createComponent (PropertyValue& value)
{
    return framed (new FilterMaskListComponent (value), "Active Transitions");
}

std::unique_ptr<juce::Component> CorrespondanceListPropertyEditor::createComponent (PropertyValue& value)
{
    return framed (new CorrespondanceListComponent (value), "Associations");
}

std::unique_ptr<juce::Component> PlaneTransformPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<PlaneTransformEditorComponent> (value);
}

} // namespace settings
