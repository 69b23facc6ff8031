#include "lube/TextSearch.h"

#include "lube/Scanner.h"
#include "lube/TokenStream.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"

#include <unicode/uchar.h>

namespace lube
{

namespace
{
/** Most titles are ASCII: those characters are folded without a library call. */
bool isWhiteSpace (juce::juce_wchar c) noexcept
{
    return c < 128 ? (c == ' ' || (c >= '\t' && c <= '\r')) : juce::CharacterFunctions::isWhitespace (c);
}

juce::juce_wchar toLowerCase (juce::juce_wchar c) noexcept
{
    if (c < 128)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;

    // ICU's simple case folding covers the whole of Unicode, whatever the C library's locale
    // ("\u00e9" finds "\u00c9", "\u03c3" finds "\u03a3").
    return static_cast<juce::juce_wchar> (u_foldCase (static_cast<UChar32> (c), U_FOLD_CASE_DEFAULT));
}

} // namespace

// At most limit code points: all a search of the beginning (or of equality) looks at.
void TextSearch::fold (const juce::String& text, bool caseSensitive, bool exactSpacing, std::u32string& out, std::size_t limit)
{
    out.clear();
    bool inRun = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty() && out.size() < limit;)
    {
        const auto c = p.getAndAdvance();

        if (! exactSpacing && isWhiteSpace (c))
        {
            if (! inRun)
                out.push_back (U' ');

            inRun = true;
            continue;
        }

        inRun = false;
        out.push_back (static_cast<char32_t> (caseSensitive ? c : toLowerCase (c)));
    }
}

//==============================================================================
TextSearch::TextSearch() = default;

const char* TextSearch::modeToken (std::int32_t searchMode) noexcept
{
    switch (searchMode)
    {
        case equals: return "*=";
        case beginsWith: return "*^";
        case contains: return "*/";
        case endsWith: return "*$";
        default: return "";
    }
}

TextSearch::TextSearch (const juce::String& searchText, std::int32_t searchMode, bool isCaseSensitive,
                        bool hasExactSpacing)
    : caseSensitive (isCaseSensitive), exactSpacing (hasExactSpacing), mode (searchMode), text (searchText)
{
    prepare();
}

TextSearch::TextSearch (const TextSearch& other)
    : core::RefCounted(),
      Object (other),
      ObjectInterface(),
      Serializable(),
      caseSensitive (other.caseSensitive),
      exactSpacing (other.exactSpacing),
      mode (other.mode),
      text (other.text),
      prepared (other.prepared)
{
}

TextSearch& TextSearch::operator= (const TextSearch& other)
{
    caseSensitive = other.caseSensitive;
    exactSpacing = other.exactSpacing;
    mode = other.mode;
    text = other.text;
    prepared = other.prepared;
    return *this;
}

void TextSearch::prepare()
{
    fold (text, caseSensitive, exactSpacing, prepared);
}

bool TextSearch::matches (const juce::String& candidate) const
{
    if (prepared.empty())
        return true;

    if (mode < equals || mode > endsWith)
        return false;

    // Browsers run one search over many rows: the folded candidate reuses one buffer per
    // thread instead of a new string per row.
    thread_local std::u32string folded;
    const auto length = prepared.size();

    // A type-ahead walks a whole table for a few letters: only as much of each candidate is
    // folded as the comparison can reach.
    const auto reach = mode == beginsWith ? length : mode == equals ? length + 1 : std::u32string::npos;
    fold (candidate, caseSensitive, exactSpacing, folded, reach);

    switch (mode)
    {
        case equals:
            return folded == prepared;
        case beginsWith:
            return folded.size() >= length && folded.compare (0, length, prepared) == 0;
        case contains:
            return folded.find (prepared) != std::u32string::npos;
        default:
            return folded.size() >= length && folded.compare (folded.size() - length, length, prepared) == 0;
    }
}

juce::String TextSearch::serialize() const
{
    juce::String result (modeToken (mode));

    if (exactSpacing)
        result << "_";

    if (caseSensitive)
        result << "-";

    return result + StringType::quote (text);
}

bool TextSearch::deserialize (TokenStream& tokens)
{
    const auto kind = tokens.peek();

    if (kind < ValueScanner::starEquals || kind > ValueScanner::starDollar)
        return false;

    tokens.skip();
    mode = kind - ValueScanner::starEquals;

    // A missing marker means the switch is off, whatever this search held before.
    exactSpacing = false;
    caseSensitive = false;

    for (;;)
    {
        if (tokens.acceptToken (ValueScanner::underscore))
            exactSpacing = true;
        else if (tokens.acceptToken (ValueScanner::minus))
            caseSensitive = true;
        else
            break;
    }

    // Blanks at the ends of a search are part of it (" mix" finds words that start with "mix").
    const bool read = StringType::readExactText (tokens, text);
    prepare();
    return read;
}

//==============================================================================
EqualityValueCriterion::EqualityValueCriterion (const Value& criterionValue) : value (criterionValue)
{
}

EqualityValueCriterion* EqualityValueCriterion::clone() const
{
    return new EqualityValueCriterion (value);
}

bool EqualityValueCriterion::matches (const Value& candidate) const
{
    return candidate.getType().isComparable (candidate.getData()) && candidate == value;
}

juce::String EqualityValueCriterion::serialize() const
{
    // The query language reads a literal's type from its token: whole numbers, decimal numbers
    // and the two bools of the plain types are written bare so that they read back as the same
    // value; everything else is a quoted text (already quoted when its form needs it).
    const auto text = value.toDisplayString();
    const auto& type = value.getType();
    const bool plainInteger = &type == &Int16Type::getInstance() || &type == &Int32Type::getInstance()
                              || &type == &Int64Type::getInstance();
    const bool plainReal = &type == &DoubleType::getInstance() && text.containsChar ('.')
                           && text.containsOnly ("-.0123456789");
    const bool plainBool = &type == &BoolType::getInstance() && (text == "true" || text == "false");

    if (plainInteger || plainReal || plainBool)
        return "==" + text;

    return "==" + (text.startsWithChar ('"') ? text : StringType::quote (text));
}

//==============================================================================
TextSearchValueCriterion::TextSearchValueCriterion (const TextSearch& textSearch) : search (textSearch)
{
}

TextSearchValueCriterion* TextSearchValueCriterion::clone() const
{
    return new TextSearchValueCriterion (search);
}

bool TextSearchValueCriterion::matches (const Value& candidate) const
{
    return candidate.getType().matchesSearch (candidate.getData(), search);
}

juce::String TextSearchValueCriterion::serialize() const
{
    return search.serialize();
}

} // namespace lube
