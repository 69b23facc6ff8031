#pragma once

#include <juce_core/juce_core.h>

namespace vice
{

/** Writes a large XML document straight to a file, element by element (UTF-8, no byte-order
    mark). The file is emptied when the stream opens it, then the XML declaration and a line
    feed are written. The caller calls the writing operations in a well-formed order. One
    thread at a time. */
class XmlFileOutputStream : public juce::FileOutputStream
{
public:
    explicit XmlFileOutputStream (const juce::File& file);

    /** "<name" at the current position and, unless left open, ">" and a line feed. */
    void writeStartTag (const juce::String& name, bool leaveOpen);
    /** "</name>" and a line feed. */
    void writeEndTag (const juce::String& name);
    /** Two spaces deeper, then "<name" and, unless left open, ">" and a line feed. */
    void openElement (const juce::String& name, bool leaveOpen);
    /** A blank, the name, "=" and the escaped value between double quotes. */
    void writeAttribute (const juce::String& name, const juce::String& value);
    /** Ends a start tag left open: ">" and a line feed. */
    void finishStartTag();
    /** With content, "</name>" at the element's depth; without, "/>" ending its start tag. Then
        one level back. */
    void closeElement (const juce::String& name, bool hasContent);

    /** Writes the text with XML's escapes: letters, digits, the blank and the safe punctuation
        as they are, the five markup characters as entities, every other character allowed in
        XML 1.0 as a decimal character reference. Characters XML 1.0 forbids even as references
        (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF, lone
        surrogates) are left out. */
    void writeEscaped (const juce::String& value);

private:
    void writeText (const char* text);
    void writeSpaces (int count);

    int indent = 0;

    JUCE_DECLARE_NON_COPYABLE (XmlFileOutputStream)
};

} // namespace vice
