#include "stuff/Query.h"

#include "stuff/Rows.h"

#include "lube/types/IndexSelection.h"

namespace stuff
{

Query::~Query() = default;

void Query::select (Rows* rows, lube::IndexFilter& filter) const
{
    if (rows == nullptr)
        return;

    filter.setSize (lube::Index (rows->getSize()));

    if (checkValid())
        apply (rows, filter);
    else
        filter.removeAll();
}

juce::String Query::serialize() const
{
    juce::String text;

    if (checkValid())
        toText (text);

    return text;
}

//==============================================================================
ParsedQuery::ParsedQuery (const juce::String& text) : source (text)
{
}

ParsedQuery::ParsedQuery (const ParsedQuery& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), Query (other),
      source (other.source)
{
}

ParsedQuery::~ParsedQuery() = default;

void ParsedQuery::setText (const juce::String& text) { source = text; }

const juce::String& ParsedQuery::getClassName() const
{
    static const juce::String name ("ParsedQuery");
    return name;
}

bool ParsedQuery::checkValid() const
{
    // The query language reads the text; without it no text is a query.
    return false;
}

void ParsedQuery::apply (Rows*, lube::IndexFilter& filter) const
{
    filter.removeAll();
}

} // namespace stuff
