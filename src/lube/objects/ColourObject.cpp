#include "lube/objects/ColourObject.h"

#include "lube/Value.h"
#include "lube/types/ObjectType.h"

#include <array>
#include <cmath>

namespace lube
{

namespace
{

const std::array<const char*, 4> componentNames { "r", "g", "b", "a" };

/** The index of a component name, or -1. */
int componentIndex (const juce::String& name)
{
    for (int i = 0; i < static_cast<int> (componentNames.size()); ++i)
        if (name == componentNames[static_cast<std::size_t> (i)])
            return i;

    return -1;
}

juce::uint8 componentOf (juce::Colour colour, int index)
{
    switch (index)
    {
        case 0: return colour.getRed();
        case 1: return colour.getGreen();
        case 2: return colour.getBlue();
        default: return colour.getAlpha();
    }
}

} // namespace

ColourObject::ColourObject (const ColourObject& other)
    : core::RefCounted(),
      Object (other),
      ObjectInterface(),
      ClonableObject(),
      Comparable(),
      Configurable (other),
      Editable(),
      Presentable(),
      Serializable(),
      colour (other.colour)
{
}

const juce::String& ColourObject::getClassName() const
{
    static const juce::String name ("Colour");
    return name;
}

bool ColourObject::canCompareWith (const Comparable& other) const
{
    return dynamic_cast<const ColourObject*> (&other) != nullptr;
}

int ColourObject::compareTo (const Comparable& other) const
{
    const auto* otherColour = dynamic_cast<const ColourObject*> (&other);
    return otherColour != nullptr && otherColour->colour.getARGB() == colour.getARGB() ? 0 : 1;
}

void ColourObject::getPropertyNames (juce::StringArray& names) const
{
    names.clear();

    for (const auto* name : componentNames)
        names.add (name);
}

bool ColourObject::getProperty (const juce::String& name, Value& value) const
{
    const auto index = componentIndex (name);

    if (index < 0)
        return false;

    value.setDouble (componentOf (colour, index));
    return true;
}

bool ColourObject::setProperty (const juce::String& name, const Value& value)
{
    const auto index = componentIndex (name);

    if (index < 0 || ! value.isDouble())
        return false;

    // Rounding follows the default mode, to nearest with halves to even; the remainder by 256
    // keeps the low eight bits of any finite number without overflowing an integer.
    auto wrapped = std::fmod (std::nearbyint (value.getDouble()), 256.0);

    if (std::isnan (wrapped))
        return false;

    if (wrapped < 0.0)
        wrapped += 256.0;

    const auto component = static_cast<juce::uint8> (wrapped);

    switch (index)
    {
        case 0: colour = juce::Colour (component, colour.getGreen(), colour.getBlue(), colour.getAlpha()); break;
        case 1: colour = juce::Colour (colour.getRed(), component, colour.getBlue(), colour.getAlpha()); break;
        case 2: colour = juce::Colour (colour.getRed(), colour.getGreen(), component, colour.getAlpha()); break;
        default: colour = colour.withAlpha (component); break;
    }

    return true;
}

ValueEditor* ColourObject::createEditor()
{
    return new Editor();
}

bool ColourObject::isEditorFor (ValueEditor* editor) const
{
    return dynamic_cast<Editor*> (editor) != nullptr;
}

void ColourObject::paint (juce::Graphics& g, const juce::Rectangle<int>&, const Style&) const
{
    g.fillAll (colour);
}

juce::Component* ColourObject::createViewer()
{
    return new Viewer (*this);
}

juce::String ColourObject::serialize() const
{
    juce::String text ("Colour { ");

    for (int i = 0; i < static_cast<int> (componentNames.size()); ++i)
        text << componentNames[static_cast<std::size_t> (i)] << " = " << static_cast<int> (componentOf (colour, i)) << "; ";

    return text + "}";
}

bool ColourObject::deserialize (TokenStream&)
{
    return false;
}

//==============================================================================
ColourObject::Editor::Editor()
    : juce::ColourSelector (showAlphaChannel | showColourAtTop | showSliders | showColourspace, 4, 7)
{
    addChangeListener (this);
    showNothing();
}

ColourObject::Editor::~Editor()
{
    removeChangeListener (this);
    edited = nullptr;
}

bool ColourObject::Editor::setSubject (Value* value)
{
    edited = value != nullptr ? value->getObjectRef<ColourObject>() : nullptr;

    if (edited == nullptr)
    {
        showNothing();
        return false;
    }

    setCurrentColour (edited->getColour(), juce::dontSendNotification);
    setEnabled (true);
    return true;
}

void ColourObject::Editor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != this || edited == nullptr)
        return;

    edited->setColour (getCurrentColour());
    edited->notifyObjectChanged();
}

void ColourObject::Editor::showNothing()
{
    setCurrentColour (juce::Colours::transparentBlack, juce::dontSendNotification);
    setEnabled (false);
}

//==============================================================================
ColourObject::Viewer::Viewer (ColourObject& shownObject) : object (shownObject)
{
    object.addObjectListener (this);
}

ColourObject::Viewer::~Viewer()
{
    object.removeObjectListener (this);
}

void ColourObject::Viewer::paint (juce::Graphics& g, const Style&)
{
    g.fillAll (object.getColour());
}

void ColourObject::Viewer::objectChanged (Object*)
{
    repaint();
}

} // namespace lube
