#include "stuff/Uri.h"

namespace stuff
{

Uri::Uri (const juce::String& text) : address (text)
{
}

Uri::Uri (const Uri& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::Serializable(),
      lube::ClonableObject(), address (other.address)
{
}

Uri& Uri::operator= (const Uri& other)
{
    address = other.address;
    return *this;
}

Uri::~Uri() = default;

const juce::String& Uri::getClassName() const
{
    static const juce::String name ("Uri");
    return name;
}

} // namespace stuff
