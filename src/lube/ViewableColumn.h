#pragma once

#include "core/Clonable.h"
#include "lube/Id.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace lube
{

/** The description of a column a view can show: the id of the property it shows and its label.
    Column kinds derive from it; stored column layouts name the kind ("class") and are rebuilt
    from a registered prototype. The default is the invalid property with an empty label.
    A value; one thread at a time. */
class ViewableColumn : public core::Clonable<ViewableColumn>
{
public:
    ViewableColumn() = default;
    ViewableColumn (Id propertyId, const juce::String& columnLabel) : id (propertyId), label (columnLabel) {}
    ~ViewableColumn() override = default;

    /** A new column of the same class with the same id and label. */
    ViewableColumn* clone() const override { return new ViewableColumn (*this); }

    /** An element "c" with "id", the name the id registry gives the id, and "label". */
    virtual std::unique_ptr<juce::XmlElement> toXml() const;

    /** Takes the id registered under the "id" attribute (invalid when none is) and the
        "label" attribute. */
    virtual void fromXml (const juce::XmlElement& element);

    /** The name stored layouts use for the column's class. */
    virtual juce::String getClassName() const { return "ViewableColumn"; }

    Id getId() const noexcept { return id; }
    const juce::String& getLabel() const noexcept { return label; }
    void setId (Id newId) noexcept { id = newId; }
    void setLabel (const juce::String& newLabel) { label = newLabel; }

private:
    Id id;
    juce::String label;
};

/** Makes columns by class name from registered prototypes, so that other modules can store
    and restore their own column kinds. Owns the prototypes. Message thread. */
class ViewableColumnFactory
{
public:
    ViewableColumnFactory() = default;
    virtual ~ViewableColumnFactory() = default;

    /** The program-wide factory, created on first use under its own lock; empty at first. */
    static ViewableColumnFactory* getInstance();
    /** Deletes the program-wide factory (a later getInstance makes a new, empty one). */
    static void deleteInstance();

    /** The names of the registered prototypes, sorted. */
    juce::StringArray getClassNames() const;

    /** Registers (or replaces) the prototype for the class name. A null prototype is ignored. */
    void registerPrototype (const juce::String& className, std::unique_ptr<ViewableColumn> prototype);

    /** A plain column for the empty name; otherwise a clone of the prototype registered under
        the name. A name without a prototype (a layout stored by a newer or hand-edited
        settings file) also gives a plain column, so that restoring goes on. */
    std::unique_ptr<ViewableColumn> create (const juce::String& className) const;

private:
    std::map<juce::String, std::unique_ptr<ViewableColumn>> prototypes;

    JUCE_DECLARE_NON_COPYABLE (ViewableColumnFactory)
};

} // namespace lube
