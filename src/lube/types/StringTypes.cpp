#include "lube/types/StringTypes.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/Scanner.h"
#include "lube/Style.h"
#include "lube/TextSearch.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "lube/Values.h"
#include "lube/types/StringEditors.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

namespace lube
{

namespace
{
void store (ValueData& data, const juce::String& text)
{
    if (auto* held = data.hasTag (ValueData::pointerTag) ? static_cast<juce::String*> (data.getPointer()) : nullptr)
        *held = text;
    else
        data.setPointer (new juce::String (text));
}

/** Editors of a derived class are not editors of the base type: a multi-line text editor
    must not be reused for a single-line string. */
template <class EditorClass>
bool isExactly (const ValueEditor* editor)
{
    return editor != nullptr && typeid (*editor) == typeid (EditorClass);
}
} // namespace

//==============================================================================
const StringType& StringType::getInstance()
{
    static const StringType instance;
    return instance;
}

const juce::String& StringType::textOf (const ValueData& data)
{
    if (const auto* held = heldBy (data))
        return *held;

    static const juce::String none;
    return none;
}

int StringType::compare (const ValueData& a, const ValueData& b) const
{
    return textOf (a).compare (textOf (b));
}

ValueEditor* StringType::createEditor (const ValueData&) const
{
    return new Editor();
}

bool StringType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<Editor> (editor);
}

bool StringType::matches (const ValueData& data, const TextSearch& search) const
{
    return search.matches (textOf (data));
}

bool StringType::deserialize (ValueData& data, TokenStream& tokens) const
{
    auto* held = heldBy (data);

    if (held == nullptr)
        return false;

    juce::String text;

    if (! (readsExactly() ? readExactText (tokens, text) : readText (tokens, text)))
        return false;

    *held = text;
    return true;
}

void StringType::storeText (Value& value, const juce::String& text) const
{
    value.set<StringType> (text);
}

juce::String StringType::quote (const juce::String& text)
{
    // In one pass over the UTF-8 bytes (the quote and the backslash are single bytes that no
    // other character contains): juce::String::replace grows quadratically with the text.
    const char* utf8 = text.toRawUTF8();
    std::string quoted;
    quoted.reserve (text.getNumBytesAsUTF8() + 2);
    quoted += '"';
    for (const char* p = utf8; *p != 0; ++p)
    {
        if (*p == '"' || *p == '\\')
            quoted += '\\';
        quoted += *p;
    }
    quoted += '"';
    return juce::String::fromUTF8 (quoted.data(), (int) quoted.size());
}

juce::String StringType::toToken (const juce::String& text)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    juce::String token;

    if (tokens.peek() == ValueScanner::identifier && tokens.peek (2) == ValueScanner::end)
    {
        tokens.next (token);

        if (token == text)
            return text;
    }

    return quote (text);
}

bool StringType::readText (TokenStream& tokens, juce::String& text)
{
    if (! readExactText (tokens, text))
        return false;

    text = lineBreaksToSpaces (text.trim());
    return true;
}

bool StringType::readExactText (TokenStream& tokens, juce::String& text)
{
    const auto kind = tokens.peek();

    if (kind != ValueScanner::identifier && kind != ValueScanner::quotedString)
        return false;

    juce::String token;
    tokens.next (token);

    if (kind == ValueScanner::quotedString)
    {
        // The scanner only lets a backslash stand before a quote or a backslash.
        const auto content = token.substring (1, token.length() - 1);
        juce::String unquoted;
        unquoted.preallocateBytes (content.getNumBytesAsUTF8());

        for (auto p = content.getCharPointer(); ! p.isEmpty();)
        {
            auto c = p.getAndAdvance();

            if (c == '\\' && ! p.isEmpty())
                c = p.getAndAdvance();

            unquoted << juce::String::charToString (c);
        }

        token = unquoted;
    }

    text = token;
    return true;
}

void StringType::getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const
{
    LubeLookAndFeel::getValueTextWidthsWith (style.getLookAndFeel(), widths, textOf (data), style);
}

void StringType::paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                        const Style& style) const
{
    LubeLookAndFeel::drawValueTextWith (style.getLookAndFeel(), g, area, textOf (data), style);
}

void StringType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (lineBreaksToSpaces (text)));
}

void StringType::assign (ValueData& data, const juce::String& text) const
{
    store (data, lineBreaksToSpaces (text.trim()));
}

juce::String StringType::lineBreaksToSpaces (const juce::String& text)
{
    // A byte scan: both are ASCII, which never occurs inside a UTF-8 sequence, and
    // containsAnyOf compares a character at a time (a listing stores a few hundred values).
    if (std::strpbrk (text.toRawUTF8(), "\r\n") == nullptr)
        return text;

    return text.replaceCharacters ("\r\n", "  ");
}

juce::String StringType::collapseWhiteSpace (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    bool inRun = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (juce::CharacterFunctions::isWhitespace (c))
        {
            if (! inRun)
                result << ' ';

            inRun = true;
        }
        else
        {
            result << juce::String::charToString (c);
            inRun = false;
        }
    }

    return result;
}

juce::String StringType::limitLength (const juce::String& text)
{
    return text.length() > lengthLimit ? text.substring (0, lengthLimit) : text;
}

//==============================================================================
const CaseInsensitiveStringType& CaseInsensitiveStringType::getInstance()
{
    static const CaseInsensitiveStringType instance;
    return instance;
}

int CaseInsensitiveStringType::compare (const ValueData& a, const ValueData& b) const
{
    return textOf (a).compareIgnoreCase (textOf (b));
}

ValueEditor* CaseInsensitiveStringType::createEditor (const ValueData&) const
{
    return new Editor();
}

bool CaseInsensitiveStringType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<Editor> (editor);
}

void CaseInsensitiveStringType::storeText (Value& value, const juce::String& text) const
{
    value.set<CaseInsensitiveStringType> (text);
}

const AtomicStringType& AtomicStringType::getInstance()
{
    static const AtomicStringType instance;
    return instance;
}

void AtomicStringType::storeText (Value& value, const juce::String& text) const
{
    value.set<AtomicStringType> (text);
}

//==============================================================================
const LimitedInsensitiveStringType& LimitedInsensitiveStringType::getInstance()
{
    static const LimitedInsensitiveStringType instance;
    return instance;
}

int LimitedInsensitiveStringType::compare (const ValueData& a, const ValueData& b) const
{
    return textOf (a).compareIgnoreCase (textOf (b));
}

ValueEditor* LimitedInsensitiveStringType::createEditor (const ValueData&) const
{
    return new Editor();
}

bool LimitedInsensitiveStringType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<Editor> (editor);
}

Classifier* LimitedInsensitiveStringType::getClassifier (const ValueData&) const
{
    return new CaseSensitiveStringClassifier();
}

void LimitedInsensitiveStringType::storeText (Value& value, const juce::String& text) const
{
    value.set<LimitedInsensitiveStringType> (text);
}

void LimitedInsensitiveStringType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (lineBreaksToSpaces (limitLength (text))));
}

void LimitedInsensitiveStringType::assign (ValueData& data, const juce::String& text) const
{
    store (data, lineBreaksToSpaces (limitLength (text.trim()).trim()));
}

//==============================================================================
const WhitespaceInsensitiveStringType& WhitespaceInsensitiveStringType::getInstance()
{
    static const WhitespaceInsensitiveStringType instance;
    return instance;
}

void WhitespaceInsensitiveStringType::storeText (Value& value, const juce::String& text) const
{
    value.set<WhitespaceInsensitiveStringType> (text);
}

void WhitespaceInsensitiveStringType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (lineBreaksToSpaces (collapseWhiteSpace (text))));
}

void WhitespaceInsensitiveStringType::assign (ValueData& data, const juce::String& text) const
{
    store (data, lineBreaksToSpaces (collapseWhiteSpace (text).trim()));
}

//==============================================================================
const TextType& TextType::getInstance()
{
    static const TextType instance;
    return instance;
}

ValueEditor* TextType::createEditor (const ValueData&) const
{
    return new Editor();
}

bool TextType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<Editor> (editor);
}

void TextType::storeText (Value& value, const juce::String& text) const
{
    value.set<TextType> (text);
}

void TextType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (text));
}

void TextType::assign (ValueData& data, const juce::String& text) const
{
    store (data, text);
}

//==============================================================================
const LimitedTextType& LimitedTextType::getInstance()
{
    static const LimitedTextType instance;
    return instance;
}

ValueEditor* LimitedTextType::createEditor (const ValueData&) const
{
    return new Editor();
}

bool LimitedTextType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return isExactly<Editor> (editor);
}

void LimitedTextType::storeText (Value& value, const juce::String& text) const
{
    value.set<LimitedTextType> (text);
}

void LimitedTextType::create (ValueData& data, const juce::String& text) const
{
    data.setPointer (new juce::String (limitLength (text)));
}

void LimitedTextType::assign (ValueData& data, const juce::String& text) const
{
    store (data, limitLength (text.trim()));
}

//==============================================================================
CaseSensitiveStringClassifier::CaseSensitiveStringClassifier() : classes (std::make_unique<Values>())
{
}

CaseSensitiveStringClassifier::~CaseSensitiveStringClassifier() = default;

void CaseSensitiveStringClassifier::addValue (const Value& value)
{
    keys.insert (value.toString());
}

const Values& CaseSensitiveStringClassifier::getClasses()
{
    std::vector<const juce::String*> sorted;
    sorted.reserve (keys.size());

    for (const auto& key : keys)
        sorted.push_back (&key);

    std::sort (sorted.begin(), sorted.end(), [] (const juce::String* a, const juce::String* b) { return *a < *b; });
    classes->clear();

    for (const auto* key : sorted)
        classes->add (Value (*key));

    return *classes;
}

void CaseSensitiveStringClassifier::setClasses (const Values& list)
{
    keys.clear();

    for (int i = 0; i < list.size(); ++i)
        if (const auto& value = list.get (i); dynamic_cast<const StringType*> (&value.getType()) != nullptr)
            keys.insert (value.getString());
}

bool CaseSensitiveStringClassifier::containsValue (const Value& value) const
{
    return keys.count (value.toString()) != 0;
}

} // namespace lube
