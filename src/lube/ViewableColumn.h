#pragma once

#include "core/Clonable.h"
#include "lube/Id.h"

#include <juce_core/juce_core.h>

namespace lube
{

/** The description of a column a view can show: the property it shows and its title. Column
    kinds derive from it; stored column layouts name the kind and are rebuilt from a prototype.
    The default is the invalid property with an empty title. A value; one thread at a time. */
class ViewableColumn : public core::Clonable<ViewableColumn>
{
public:
    ViewableColumn() = default;
    ViewableColumn (Id propertyId, const juce::String& columnTitle) : property (propertyId), title (columnTitle) {}
    ~ViewableColumn() override = default;

    ViewableColumn* clone() const override { return new ViewableColumn (*this); }

    Id getPropertyId() const noexcept { return property; }
    const juce::String& getTitle() const noexcept { return title; }

private:
    Id property;
    juce::String title;
};

} // namespace lube
