#include "control/Controller.h"

#include "core/OutsideXml.h"

namespace control
{

namespace
{
// A rounded tag with a check mark, drawn over the icons of the controllers the program brings.
const char* const badgeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)"
    R"(<path d="M30 30h16v16H30z" fill="#2b6cb0"/>)"
    R"(<path d="M33 38l4 4 7-8" fill="none" stroke="#ffffff" stroke-width="2.5"/></svg>)";
} // namespace

void Controller::drawIcon (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& icon = getDocument().getInfo().getIcon();
    if (! icon.isValid())
        return;

    const auto placement = icon.getWidth() > area.getWidth() || icon.getHeight() > area.getHeight()
                               ? juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize
                               : juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize);
    g.drawImageWithin (icon, area.getX(), area.getY(), area.getWidth(), area.getHeight(), placement);
}

BuiltinController::BuiltinController (const void* text, std::size_t size)
    : document (text, size, true)
{
}

void BuiltinController::drawBadge (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (badge == nullptr)
        if (auto reading = core::readXml (juce::String (badgeSvg)))
            badge = juce::Drawable::createFromSVG (*reading.root);

    if (badge != nullptr)
        badge->drawWithin (g, area.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

CustomController::CustomController (const juce::File& file, int kind, bool headerOnly)
    : document (file, kind, headerOnly)
{
}

} // namespace control
