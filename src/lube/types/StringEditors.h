#pragma once

#include "lube/types/StringTypes.h"
#include "lube/types/TextValueEditor.h"

namespace lube
{

/** The text field of string values: shows the held text and, once the user has typed a
    different text, stores it through the edited value's own type, so that the type's assignment
    rule applies (trimming, the length limit) and the value's listeners hear one valueChanged.
    An unchanged text stores nothing. Either way the edit counts as accepted.

    Takes the values whose type makes editors of exactly this editor's class. The other string
    editors derive from it and differ in line mode and length limit. Message thread only. */
class StringType::Editor : public TextValueEditor
{
public:
    /** Single line, with word wrap. */
    Editor();

    bool accepts (const Value& value) const override;
    juce::String toText (const Value& value) const override;
    bool fromText (const juce::String& text, Value& value) override;

protected:
    /** maxLength 0: no limit. */
    Editor (bool multiLine, int maxLength);
};

/** Single line. */
class CaseInsensitiveStringType::Editor : public StringType::Editor
{
public:
    Editor();
};

/** Single line, at most 256 characters. */
class LimitedInsensitiveStringType::Editor : public StringType::Editor
{
public:
    Editor();
};

/** Multi-line, with word wrap. */
class TextType::Editor : public StringType::Editor
{
public:
    Editor();
};

/** Multi-line, at most 256 characters. */
class LimitedTextType::Editor : public StringType::Editor
{
public:
    Editor();
};

} // namespace lube
