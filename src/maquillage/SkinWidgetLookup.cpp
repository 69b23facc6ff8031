#include "maquillage/SkinWidgetLookup.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"

namespace velqa
{

namespace
{

template <typename Widget>
bool findSkinWidget (const juce::String& id, Widget*& widget)
{
    auto* manager = maquillage::LayoutManager::getInstance();
    auto* component = manager != nullptr ? manager->getComponentById (id) : nullptr;
    auto* hosted = component != nullptr ? component->getChild (0) : nullptr;

    if (hosted == nullptr)
        return false;

    widget = dynamic_cast<Widget*> (hosted);
    return widget != nullptr;
}

} // namespace

bool findSkinImageButton (const juce::String& id, maquillage::StylableImageButtonComponent*& button)
{
    return findSkinWidget (id, button);
}

bool findSkinSlider (const juce::String& id, juce::Slider*& slider)
{
    return findSkinWidget (id, slider);
}

} // namespace velqa
