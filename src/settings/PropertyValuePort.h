#pragma once

#include "pipes/ConnectionPort.h"

#include <memory>
#include <vector>

namespace settings
{

class PropertyValue;

/** The port family that carries a pointer to a setting's value (not owned): a view connects
    an input of this family to follow whichever value a source currently designates.

    Its text form is the designated value's text form (no text when it designates none). A text
    cannot name a setting, so a port given a text designates a new empty value of its own
    instead, one that any reader may safely write to: a setting updater over it writes nowhere.
    The port keeps every value it made this way until it goes, since an input that followed it
    may still hold one. Message thread only. */
class PropertyValuePort : public pipes::ConnectionPort<PropertyValue*>
{
public:
    PropertyValuePort();
    ~PropertyValuePort() override;

    /** The designated value's text form; false when the port designates none. */
    bool getValueAsString (juce::String& text) override;

    /** Designates a new empty value, whatever the text; true. */
    bool setValueAsString (const juce::String& text, bool notify) override;

private:
    std::vector<std::unique_ptr<PropertyValue>> valuesFromText;
};

} // namespace settings
