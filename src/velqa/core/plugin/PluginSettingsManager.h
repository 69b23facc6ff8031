#pragma once

#include "settings/SettingsManager.h"

#include <functional>
#include <memory>

namespace velqa
{

/** The video plug-in's own settings: a manager of its own, kept as one text in the program's
    settings ("Plugin Settings Blob"). The host hands it the text when the plug-in connects and
    asks it for a new one when the plug-in's settings are saved. Message thread only.

    The text is an XML document (UTF-8, lines wrapped at 60) whose root "PLUGINSETTINGS" holds
    one "SETTING" per persistent setting, with its key in hexadecimal ("0x2000") and its value
    as text. Older texts kept the values in a "PROPERTIES" element of juce::PropertySet, keyed
    by the settings' names; they are still read, and the next save writes the new form. */
class PluginSettingsManager : public settings::SettingsManager
{
public:
    PluginSettingsManager() = default;

    /** Loads the values from a juce::PropertySet element (a missing value gives its default)
        and tells every listener of every setting. */
    void readFrom (const juce::XmlElement& element);

    /** The values as a new juce::PropertySet element named "PROPERTIES". */
    std::unique_ptr<juce::XmlElement> writeElement();

    /** The range an integer setting allows: false when it declares none. */
    using RangeLookup = std::function<bool (int key, int& minimum, int& maximum)>;

    /** The longest text read; a longer one gives the defaults. */
    static constexpr std::size_t maximumTextBytes = 1024 * 1024;

    /** Reads a stored text (it comes from a file the user may edit): through the checked XML
        reader, bounded in size and depth. A text that cannot be read as a whole (not XML,
        invalid UTF-8, too long or too deep, another root) sets every setting to its default and
        leaves one trace line, never a partly applied document. Otherwise each value is checked
        against its setting's kind (and range, for an integer with one): a value that does not
        fit is dropped and that setting keeps its default. An empty text gives the defaults
        without a trace. Every listener of every setting is told. Answers whether the text was
        read; olderFormRead tells whether it was the older "PROPERTIES" form. */
    bool readText (const juce::String& text, const RangeLookup& ranges = {}, bool* olderFormRead = nullptr);

    /** The persistent settings as the stored text. */
    juce::String writeText();
};

} // namespace velqa
