#include "lube/Surface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

namespace
{
// Surfaces are only made on the message thread, so a plain counter suffices.
int nextSurfaceNumber = 0;
} // namespace

Surface::Surface() : surfaceName ("surface" + juce::String (nextSurfaceNumber++))
{
}
Surface::~Surface() = default;

const Style& Surface::getStyle() const
{
    if (style != nullptr)
        return *style;

    if (const auto* component = getComponent(); component != nullptr)
        for (auto* parent = component->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (const auto* surface = dynamic_cast<const Surface*> (parent); surface != nullptr && surface->style != nullptr)
                return *surface->style;

    if (const auto* programDefault = Style::getDefault())
        return *programDefault;

    static const Style plain;
    return plain;
}

void Surface::setStyle (const Style& newStyle)
{
    if (style != nullptr && *style == newStyle)
        return;

    style = std::make_unique<Style> (newStyle);

    if (auto* component = getComponent())
        component->repaint();
}

void Surface::resetStyle()
{
    style.reset();

    if (auto* component = getComponent())
        component->repaint();
}

} // namespace lube
