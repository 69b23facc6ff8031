#pragma once

#include <juce_core/juce_core.h>

namespace maquillage
{

class LayoutComponent;

/** The bindings a skin element names in its attributes: scripts run on events, control
    addresses shown and sent to, drag and drop and a data source. Attribute names are matched
    without letter case; values are stored as written. Message thread only. */

/** Control addresses, then event scripts, then the data source, all set from the element. */
void applyElementAttributes (LayoutComponent& component, const juce::XmlElement& element);

/** Empties exactly the address and script bindings the element names; the data source stays. */
void clearElementAttributes (LayoutComponent& component, const juce::XmlElement& element);

/** Sets (or, in clear mode, empties) each address binding the element names; a later
    attribute overrides an earlier one on the same binding. */
void applyControlAddressAttributes (LayoutComponent& component, const juce::XmlElement& element, bool clearMode);

/** Sets (or empties) each script binding the element names, then gives the component its drag
    and drop highlight painters and click interception as its drag texts ask. Painters, once
    made, stay. */
void applyEventAttributes (LayoutComponent& component, const juce::XmlElement& element, bool clearMode);

/** Stores the element's "dataSource" text in the component and binds it. */
void applyDataSourceAttribute (LayoutComponent& component, const juce::XmlElement& element);

} // namespace maquillage
