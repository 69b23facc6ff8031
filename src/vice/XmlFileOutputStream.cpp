#include "vice/XmlFileOutputStream.h"

#include <cstring>

namespace vice
{

XmlFileOutputStream::XmlFileOutputStream (const juce::File& file) : juce::FileOutputStream (file, 16384)
{
    // FileOutputStream writes at the end of an existing file: a second export into the same
    // file must replace the first, not follow it.
    if (openedOk())
    {
        setPosition (0);
        truncate();
    }

    writeText ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
}

void XmlFileOutputStream::writeText (const char* text)
{
    write (text, std::strlen (text));
}

void XmlFileOutputStream::writeSpaces (int count)
{
    for (int i = 0; i < count; ++i)
        writeByte (' ');
}

void XmlFileOutputStream::writeStartTag (const juce::String& name, bool leaveOpen)
{
    writeText ("<");
    writeText (name.toRawUTF8());

    if (! leaveOpen)
        writeText (">\n");
}

void XmlFileOutputStream::writeEndTag (const juce::String& name)
{
    writeText ("</");
    writeText (name.toRawUTF8());
    writeText (">\n");
}

void XmlFileOutputStream::openElement (const juce::String& name, bool leaveOpen)
{
    indent += 2;
    writeSpaces (indent);
    writeStartTag (name, leaveOpen);
}

void XmlFileOutputStream::writeAttribute (const juce::String& name, const juce::String& value)
{
    writeText (" ");
    writeText (name.toRawUTF8());
    writeText ("=\"");
    writeEscaped (value);
    writeText ("\"");
}

void XmlFileOutputStream::finishStartTag()
{
    writeText (">\n");
}

void XmlFileOutputStream::closeElement (const juce::String& name, bool hasContent)
{
    if (hasContent)
    {
        writeSpaces (indent);
        writeEndTag (name);
    }
    else
    {
        writeText ("/>\n");
    }

    indent -= 2;
}

void XmlFileOutputStream::writeEscaped (const juce::String& value)
{
    juce::String out;
    out.preallocateBytes (value.getNumBytesAsUTF8() + 16);

    for (auto p = value.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = static_cast<juce::uint32> (p.getAndAdvance());

        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || (c != 0 && std::strchr (" !#$%'()*+,-./:;=?@[\\]_{|}~", static_cast<int> (c)) != nullptr && c < 128))
        {
            out << static_cast<char> (c);
            continue;
        }

        switch (c)
        {
            case '"': out << "&quot;"; continue;
            case '&': out << "&amp;"; continue;
            case '<': out << "&lt;"; continue;
            case '>': out << "&gt;"; continue;
            default: break;
        }

        const bool allowed = c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c < 0xd800) || (c > 0xdfff && c < 0xfffe)
                          || (c >= 0x10000 && c <= 0x10ffff);

        if (allowed)
            out << "&#" << juce::String (static_cast<juce::int64> (c)) << ";";
    }

    writeText (out.toRawUTF8());
}

} // namespace vice
