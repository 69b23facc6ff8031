#include "core/OutsideXml.h"

#include "core/OutsideText.h"

#include <pugixml.hpp>

#include <cstring>
#include <string_view>
#include <vector>

namespace core
{

namespace
{
// JUCE's XmlElement looks for an existing attribute of the same name on every addition, so
// an element's attributes cost their count squared; no real format comes near this bound.
constexpr std::size_t maximumAttributesPerElement = 1024;

XmlReading refused (const juce::String& reason)
{
    XmlReading reading;
    reading.error = reason;
    return reading;
}

std::optional<juce::String> checkedText (const char* text)
{
    // pugixml writes a numeric reference as its UTF-8 bytes whatever it names (a surrogate,
    // NUL, a code point above U+10FFFF): those come back here as bytes that are not text.
    return strictUtf8Text (text, std::strlen (text));
}

bool isExternalOrInternalDeclaration (const char* doctype)
{
    // The value is what follows "<!DOCTYPE": a name, then optionally PUBLIC "id" "uri".
    // A PUBLIC identifier is only a name here and is never fetched; a bracket opens an internal
    // subset (entity declarations live there), and SYSTEM names a file or address to load.
    const std::string_view text (doctype);
    return text.find ('[') != text.npos || text.find ("SYSTEM") != text.npos || text.find ("ENTITY") != text.npos;
}

juce::String describe (const pugi::xml_parse_result& result)
{
    return juce::String ("not well-formed XML (") + result.description() + " at byte "
         + juce::String (static_cast<juce::int64> (result.offset)) + ")";
}

struct Pending
{
    pugi::xml_node source;
    juce::XmlElement* target;
    int depth;
};
} // namespace

XmlReading readXml (const void* data, std::size_t size, const XmlLimits& limits)
{
    if (size > limits.maximumBytes)
        return refused ("the document is larger than " + juce::String (static_cast<juce::int64> (limits.maximumBytes)) + " bytes");

    if (size == 0 || data == nullptr)
        return refused ("the document is empty");

    if (! isStrictUtf8 (data, size))
        return refused ("the document is not valid UTF-8 text");

    pugi::xml_document document;
    const auto options = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi;
    const auto result = document.load_buffer (data, size, options, pugi::encoding_utf8);

    if (! result)
        return refused (describe (result));

    pugi::xml_node rootSource;

    for (auto node = document.first_child(); node; node = node.next_sibling())
    {
        if (node.type() == pugi::node_doctype)
        {
            if (isExternalOrInternalDeclaration (node.value()))
                return refused ("the document type declaration holds declarations or external references");
        }
        else if (node.type() == pugi::node_element)
        {
            if (rootSource)
                return refused ("the document has more than one root element");

            rootSource = node;
        }
        else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        {
            return refused ("the document has text outside its root element");
        }
    }

    if (! rootSource)
        return refused ("the document has no root element");

    const auto makeElement = [] (pugi::xml_node source) -> std::unique_ptr<juce::XmlElement> {
        auto element = std::make_unique<juce::XmlElement> (juce::String (juce::CharPointer_UTF8 (source.name())));
        std::size_t count = 0;

        for (auto attribute = source.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            if (++count > maximumAttributesPerElement)
                return {};

            const auto value = checkedText (attribute.value());

            if (! value.has_value())
                return {};

            element->setAttribute (juce::Identifier (juce::String (juce::CharPointer_UTF8 (attribute.name()))), *value);
        }

        return element;
    };

    auto root = makeElement (rootSource);

    if (root == nullptr)
        return refused ("an element holds too many attributes or a reference that names no character");

    // Iterative, so that a deep document costs no stack; children are prepended from the last,
    // because appending walks the whole list of children each time.
    std::vector<Pending> pending { { rootSource, root.get(), 1 } };

    while (! pending.empty())
    {
        const auto current = pending.back();
        pending.pop_back();

        for (auto child = current.source.last_child(); child; child = child.previous_sibling())
        {
            if (child.type() == pugi::node_element)
            {
                if (current.depth + 1 > limits.maximumDepth)
                    return refused ("the document nests elements deeper than " + juce::String (limits.maximumDepth) + " levels");

                auto element = makeElement (child);

                if (element == nullptr)
                    return refused ("an element holds too many attributes or a reference that names no character");

                auto* raw = element.release();
                current.target->prependChildElement (raw);
                pending.push_back ({ child, raw, current.depth + 1 });
            }
            else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            {
                const auto text = checkedText (child.value());

                if (! text.has_value())
                    return refused ("the document holds a reference that names no character");

                current.target->prependChildElement (juce::XmlElement::createTextElement (*text));
            }
            else if (child.type() == pugi::node_doctype)
            {
                return refused ("a document type declaration inside an element");
            }
        }
    }

    XmlReading reading;
    reading.root = std::move (root);
    return reading;
}

XmlReading readXml (const juce::String& text, const XmlLimits& limits)
{
    const auto bytes = text.toRawUTF8();
    return readXml (bytes, std::strlen (bytes), limits);
}

XmlReading readXmlFile (const juce::File& file, const XmlLimits& limits)
{
    if (! file.existsAsFile())
        return refused ("the file does not exist");

    const auto bytes = readFileBytes (file, limits.maximumBytes);

    if (! bytes.has_value())
        return refused ("the file cannot be read or is larger than "
                        + juce::String (static_cast<juce::int64> (limits.maximumBytes)) + " bytes");

    return readXml (bytes->getData(), bytes->getSize(), limits);
}

double doubleAttribute (const juce::XmlElement& element, const char* name, double fallback)
{
    return element.hasAttribute (name) ? doubleFromText (element.getStringAttribute (name)) : fallback;
}

int intAttribute (const juce::XmlElement& element, const char* name, int fallback)
{
    return element.hasAttribute (name) ? intFromText (element.getStringAttribute (name)) : fallback;
}

namespace
{
juce::String speltAs (const juce::String& name, const juce::StringArray& names)
{
    const auto index = names.indexOf (name, true);
    return index >= 0 ? names[index] : name;
}
} // namespace

std::unique_ptr<juce::XmlElement> withNamesSpeltAs (const juce::XmlElement& element, const juce::StringArray& names)
{
    if (element.isTextElement())
        return std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (element.getText()));

    auto copy = std::make_unique<juce::XmlElement> (speltAs (element.getTagName(), names));

    for (int i = 0; i < element.getNumAttributes(); ++i)
        copy->setAttribute (speltAs (element.getAttributeName (i), names), element.getAttributeValue (i));

    for (const auto* child : element.getChildIterator())
        copy->addChildElement (withNamesSpeltAs (*child, names).release());

    return copy;
}

} // namespace core
