#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace core
{

/** Bounds on one XML document from outside. */
struct XmlLimits
{
    std::size_t maximumBytes = 64 * 1024 * 1024;  // an iTunes library of a large collection fits
    int maximumDepth = 256;
};

/** The outcome of reading one document: the root element, or a short reason why none. */
struct XmlReading
{
    std::unique_ptr<juce::XmlElement> root;
    juce::String error;

    explicit operator bool() const noexcept { return root != nullptr; }
};

/** The one reader of XML that comes from outside the program (settings files, update answers,
    virtual-track files, beat grids, graph documents, mappings, skins, other programs' library
    exports). JUCE's own parser is kept for text this program wrote in the same run.

    The bytes must be strictly valid UTF-8 (a byte-order mark is allowed). A plain document type
    declaration is ignored (iTunes libraries start with Apple's); an internal subset (and so any
    entity declaration) and a SYSTEM reference are refused, and nothing outside the bytes given
    is ever opened or fetched. Only the five predefined entities and numeric character
    references are expanded; a numeric reference to a code point that is not a character is
    refused. Comments and processing instructions are skipped; text of blanks only between
    elements is dropped, as JUCE's parser does. The document's size and its element depth are
    bounded by the limits. Any thread; no state. */
XmlReading readXml (const void* data, std::size_t size, const XmlLimits& limits = {});

/** The same for a text already read (a value kept in a settings file, say). */
XmlReading readXml (const juce::String& text, const XmlLimits& limits = {});

/** The same for a file's bytes; a file above the size bound is refused unread. */
XmlReading readXmlFile (const juce::File& file, const XmlLimits& limits = {});

/** An attribute of an element from outside read as a number (core::doubleFromText), or the
    fallback when the element has no such attribute. */
double doubleAttribute (const juce::XmlElement& element, const char* name, double fallback);

/** The same for a whole number (core::intFromText). */
int intAttribute (const juce::XmlElement& element, const char* name, int fallback);

/** A copy of the element and its descendants in which every element name and attribute name
    that equals one of the given names without regard to letter case is spelt as given; other
    names, the values and the text stay as they are. For formats that match names regardless
    of case, so that the copy can be read with JUCE's exact look-ups. Of two attributes of an
    element that become one name, the later value stays. Any thread. */
std::unique_ptr<juce::XmlElement> withNamesSpeltAs (const juce::XmlElement& element, const juce::StringArray& names);

} // namespace core
