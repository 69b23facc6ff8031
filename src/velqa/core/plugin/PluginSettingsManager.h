#pragma once

#include "settings/SettingsManager.h"

#include <memory>

namespace velqa
{

/** The video plug-in's own settings: a manager of its own, kept inside one element of the
    program's settings. The host hands it the element when the program's settings are read and
    asks it for a new one when they are written. Message thread only. */
class PluginSettingsManager : public settings::SettingsManager
{
public:
    PluginSettingsManager() = default;

    /** Loads the values from the element (a missing value gives its default) and tells every
        listener of every setting. */
    void readFrom (const juce::XmlElement& element);

    /** The values as a new element named "PROPERTIES". */
    std::unique_ptr<juce::XmlElement> writeElement();
};

} // namespace velqa
