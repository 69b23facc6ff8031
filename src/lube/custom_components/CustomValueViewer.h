#pragma once

#include "lube/ValueViewer.h"
#include "lube/custom_components/CustomSurface.h"

namespace lube
{

/** A value viewer over the JUCE component class T: the component, its surface and the viewer
    part in one object. Made without a value. Message thread only. */
template <class T>
class CustomValueViewer : public CustomSurface<T>, public ValueViewer
{
public:
    CustomValueViewer() = default;
};

} // namespace lube
