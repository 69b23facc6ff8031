#include "lube/types/IdSelection.h"

#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/types/IdentifierTypes.h"

namespace lube
{

IdSelection::IdSelection (std::initializer_list<Id> ids)
{
    for (const auto id : ids)
        add (id);
}

IdSelection::IdSelection (const std::vector<Id>& ids)
{
    for (const auto id : ids)
        add (id);
}

IdSelection::IdSelection (const IdSelection& other)
    : core::RefCounted(),
      Object (other),
      ObjectInterface(),
      Serializable(),
      order (other.order),
      members (other.members)
{
}

IdSelection& IdSelection::operator= (const IdSelection& other)
{
    if (this != &other)
    {
        order = other.order;
        members = other.members;
    }

    return *this;
}

bool IdSelection::contains (Id id) const
{
    return members.count (id.getValue()) != 0;
}

Id IdSelection::getId (int position) const noexcept
{
    if (position < 0 || position >= size())
        return Id();

    return order[static_cast<std::size_t> (position)];
}

void IdSelection::add (Id id)
{
    if (members.insert (id.getValue()).second)
        order.push_back (id);
}

void IdSelection::clear()
{
    order.clear();
    members.clear();
}

void IdSelection::merge (const IdSelection& other)
{
    for (const auto id : other.order)
        add (id);
}

bool IdSelection::operator== (const IdSelection& other) const
{
    return members == other.members;
}

juce::String IdSelection::serialize() const
{
    juce::String text ("@{ ");

    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (i > 0)
            text << ", ";

        text << "@" << juce::String (order[i].getValue());
    }

    return text + " }";
}

bool IdSelection::deserialize (TokenStream& tokens)
{
    if (! tokens.acceptToken (ValueScanner::atOpenBrace))
        return false;

    clear();

    std::vector<Id> list;

    // An empty list is one whose first tokens are not an id at all: "@{}" and "@{  }".
    if (tokens.peek (1) == ValueScanner::at && tokens.peek (2) == ValueScanner::integer)
    {
        for (;;)
        {
            Id id;

            if (! IdType::readId (tokens, id))
                return false;

            list.push_back (id);

            if (! tokens.acceptToken (ValueScanner::comma))
                break;
        }
    }

    for (const auto id : list)
        add (id);

    return tokens.acceptToken (ValueScanner::closeBrace);
}

//==============================================================================
bool IdSelectionPort::getValueAsString (juce::String& text)
{
    update();
    text = value.serialize();
    return true;
}

bool IdSelectionPort::setValueAsString (const juce::String& text, bool notify)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    IdSelection parsed;

    if (! parsed.deserialize (tokens))
        return false;

    value = parsed;

    if (notify)
        notifyChanged();

    return true;
}

} // namespace lube
