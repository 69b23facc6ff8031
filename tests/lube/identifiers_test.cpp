#include "lube/Id.h"
#include "lube/Index.h"
#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IdentifierTypes.h"
#include "pipes/Input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

using namespace lube;

TEST (Id, ZeroIsInvalidAndIncrementingMakesItValid)
{
    Id id;
    EXPECT_TRUE (id.isInvalid());
    EXPECT_FALSE (id.isValid());

    ++id;
    EXPECT_EQ (id.getValue(), 1u);
    EXPECT_TRUE (id.isValid());
}

TEST (Index, MinusOneIsInvalidAndClampingKeepsTheIndexInsideTheEnd)
{
    EXPECT_TRUE (Index (-1).isInvalid());
    EXPECT_TRUE (Index (0).isValid());

    const struct
    {
        std::int64_t index, minimum, end, clamped;
    } cases[] = {
        { 7, 0, 5, 4 },  // the end is exclusive
        { -3, 0, 5, 0 },
        { 2, 0, 5, 2 },
        { -3, 0, 0, 0 }, // an empty range: below the minimum still wins
        { 3, 0, 0, -1 },
    };

    for (const auto& c : cases)
    {
        const Index index (c.index);
        EXPECT_EQ (index.clamped (c.minimum, c.end), Index (c.clamped)) << c.index;
        EXPECT_EQ (index, Index (c.index)) << "clamped leaves the index alone";

        Index changed (c.index);
        changed.clamp (c.minimum, c.end);
        EXPECT_EQ (changed, Index (c.clamped)) << c.index;
    }

    Index i (5);
    i += 3;
    i -= Index (1);
    --i;
    EXPECT_EQ (i, Index (6));
    EXPECT_EQ (i + 4, Index (10));
    EXPECT_EQ (i - 7, Index (-1));
    EXPECT_TRUE (Index (-2) < Index (1) && Index (1) <= Index (1) && Index (1) != Index (2));
}

struct ParseResult
{
    bool accepted;
    std::int32_t nextKind; // the token left after the parse
};

ParseResult parse (const Type& type, ValueData& data, const juce::String& text)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    const bool accepted = type.deserialize (data, tokens);
    return { accepted, tokens.peek() };
}

TEST (IdType, WritesAndReadsTheAtForm)
{
    const Value id (std::in_place_type<IdType>, Id (42));
    EXPECT_EQ (id.toDisplayString(), "@42");

    const struct
    {
        const char* text;
        bool accepted;
        std::uint64_t stored;
        std::int32_t nextKind;
    } cases[] = {
        { "@42", true, 42, ValueScanner::end },
        { "@ 7 ,", true, 7, ValueScanner::comma },
        { "@18446744073709551615", true, std::numeric_limits<std::uint64_t>::max(), ValueScanner::end },
        { "42", false, 99, ValueScanner::integer },      // nothing consumed
        { "#42", false, 99, ValueScanner::hash },
        { "@x", false, 99, ValueScanner::identifier },   // the "@" is consumed
        { "@1.5", false, 99, ValueScanner::real },
        { "@-1", false, 99, ValueScanner::end },         // ids are never negative
        { "@18446744073709551616", false, 99, ValueScanner::end },
    };

    for (const auto& c : cases)
    {
        ValueData data;
        data.set<std::uint64_t> (99);
        const auto result = parse (IdType::getInstance(), data, c.text);

        EXPECT_EQ (result.accepted, c.accepted) << c.text;
        EXPECT_EQ (data.get<std::uint64_t>(), c.stored) << c.text;
        EXPECT_EQ (result.nextKind, c.nextKind) << c.text;
    }

    EXPECT_LT (Value (std::in_place_type<IdType>, Id (1)), Value (std::in_place_type<IdType>, Id (std::numeric_limits<std::uint64_t>::max())))
        << "unsigned order";
}

TEST (IndexType, WritesAndReadsTheHashForm)
{
    EXPECT_EQ (Value (std::in_place_type<IndexType>, Index (-1)).toDisplayString(), "#-1");

    const struct
    {
        const char* text;
        bool accepted;
        std::int64_t stored;
        std::int32_t nextKind;
    } cases[] = {
        { "#12", true, 12, ValueScanner::end },
        { "#-1", true, -1, ValueScanner::end },
        { "12", false, 5, ValueScanner::integer },
        { "@12", false, 5, ValueScanner::at },
        { "#]", false, 5, ValueScanner::hashCloseBracket }, // a token of its own, not "#"
        { "# x", false, 5, ValueScanner::identifier },
    };

    for (const auto& c : cases)
    {
        ValueData data;
        data.set<std::int64_t> (5);
        const auto result = parse (IndexType::getInstance(), data, c.text);

        EXPECT_EQ (result.accepted, c.accepted) << c.text;
        EXPECT_EQ (data.get<std::int64_t>(), c.stored) << c.text;
        EXPECT_EQ (result.nextKind, c.nextKind) << c.text;
    }

    EXPECT_LT (Value (std::in_place_type<IndexType>, Index (-1)), Value (std::in_place_type<IndexType>, Index (0)))
        << "signed order";
}

bool read (IdSelection& selection, const juce::String& text, std::int32_t* nextKind = nullptr)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    const bool accepted = selection.deserialize (tokens);

    if (nextKind != nullptr)
        *nextKind = tokens.peek();

    return accepted;
}

TEST (IdSelection, KeepsEachIdOnceInItsOrder)
{
    IdSelection selection { 3, 1, 3 };
    selection.add (Id (1));

    EXPECT_EQ (selection.size(), 2);
    EXPECT_TRUE (selection.contains (3));
    EXPECT_FALSE (selection.contains (2));
    EXPECT_EQ (selection.getId (0), Id (3));
    EXPECT_EQ (selection.getId (1), Id (1));
    EXPECT_TRUE (selection.getId (2).isInvalid());
    EXPECT_TRUE (selection.getId (-1).isInvalid());

    IdSelection other { 1, 7 };
    selection.merge (other);
    EXPECT_EQ (selection, (IdSelection { 1, 3, 7 }));

    other = selection;
    selection.clear();
    EXPECT_TRUE (selection.isEmpty());
    EXPECT_EQ (other.size(), 3) << "an assigned copy is independent";
}

TEST (IdSelection, WritesItsTextForm)
{
    EXPECT_EQ ((IdSelection { 1, 2 }).serialize(), "@{ @1, @2 }");
    EXPECT_EQ ((IdSelection { 42 }).serialize(), "@{ @42 }");
    EXPECT_EQ (IdSelection().serialize(), "@{  }");

    for (const auto& selection : { IdSelection(), IdSelection { 5 }, IdSelection { 9, 2, 18446744073709551615u } })
    {
        IdSelection back { 77 };
        ASSERT_TRUE (read (back, selection.serialize())) << selection.serialize();
        EXPECT_EQ (back, selection);
    }
}

TEST (IdSelection, ReadsListsAndTellsWhatAFailureLeft)
{
    const struct
    {
        const char* text;
        bool accepted;
        IdSelection after; // starting from { 8 }
    } cases[] = {
        { "@{ @1, @2 }", true, { 1, 2 } },
        { "@{}", true, {} },
        { "@{  }", true, {} },
        { "@{ @4, @4 }", true, { 4 } },
        { "@{ @1, }", false, {} },      // a trailing ",": the list fails, the selection is emptied
        { "@{ @1 @2 }", false, { 1 } }, // no "}" after the list: the ids read stay
        { "@{ @1", false, { 1 } },
        { "{ @1 }", false, { 8 } },     // not a selection: untouched
        { "@1", false, { 8 } },
        { "", false, { 8 } },
    };

    for (const auto& c : cases)
    {
        IdSelection selection { 8 };
        EXPECT_EQ (read (selection, c.text), c.accepted) << c.text;
        EXPECT_EQ (selection, c.after) << c.text << " gave " << selection.serialize();
    }

    std::int32_t next = 0;
    IdSelection selection;
    EXPECT_FALSE (read (selection, "{ @1 }", &next));
    EXPECT_EQ (next, ValueScanner::openBrace) << "nothing consumed";
    EXPECT_TRUE (read (selection, "@{ @3 } ,", &next));
    EXPECT_EQ (next, ValueScanner::comma) << "the reader stops after the \"}\"";
}

class CountingListener : public pipes::ConnectionPortBaseListener
{
public:
    void portChanged (pipes::ConnectionPortBase*) override { ++changes; }
    int changes = 0;
};

TEST (IdSelectionPort, MalformedTextKeepsTheSelectionAndTellsNobody)
{
    pipes::Input<IdSelectionPort> input;
    CountingListener listener;
    input.addListener (&listener);

    ASSERT_TRUE (input.setValueAsString ("@{ @5, @6 }", true));
    EXPECT_EQ (listener.changes, 1);
    EXPECT_EQ (input.getValue(), (IdSelection { 5, 6 }));

    for (const auto* malformed : { "@{ @1, }", "@{ @1", "@1", "", "@{ @x }" })
    {
        EXPECT_FALSE (input.setValueAsString (malformed, true)) << malformed;
        EXPECT_EQ (input.getValue(), (IdSelection { 5, 6 })) << malformed;
    }

    EXPECT_EQ (listener.changes, 1);

    ASSERT_TRUE (input.setValueAsString ("@{ @9 }", false));
    EXPECT_EQ (listener.changes, 1) << "without notify the change is silent";
    EXPECT_EQ (input.getValue(), (IdSelection { 9 }));

    juce::String text;
    ASSERT_TRUE (input.getValueAsString (text));
    EXPECT_EQ (text, "@{ @9 }");

    input.removeListener (&listener);
}

TEST (IdSelectionPort, AnInputFollowsItsSource)
{
    IdSelectionPort source;
    pipes::Input<IdSelectionPort> input;
    ASSERT_TRUE (input.connectTo (source, true));

    source.setValue (IdSelection { 2, 4 });
    EXPECT_EQ (input.getValue(), (IdSelection { 2, 4 }));

    pipes::Input<pipes::ConnectionPort<int>> other;
    EXPECT_FALSE (other.connectTo (source, true)) << "another family";
}

} // namespace
