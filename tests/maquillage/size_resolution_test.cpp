#include "maquillage/SizeResolution.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

using namespace maquillage;

/** A node of a small tree built by the test: styles from attribute texts, displayed sizes
    set by hand. Every parent here is a node. */
struct FakeNode : SizeNode
{
    FakeNode* parent = nullptr;
    std::vector<FakeNode*> children;
    StyleProperties style;
    LayoutComponentDisplayedStyle displayed;
    bool body = false;
    juce::Rectangle<int> actual;
    juce::String text;

    const StyleProperties& getResolvedStyle() const override { return style; }
    const LayoutComponentDisplayedStyle& getDisplayedStyle() const override { return displayed; }
    bool isBody() const override { return body; }
    juce::Rectangle<int> getActualBounds() const override { return actual; }
    SizeNode* findLayoutAncestor() const override { return parent; }
    SizeNode* getDirectLayoutParent() const override { return parent; }
    int getNumSiblings() const override { return parent != nullptr ? (int) parent->children.size() : 0; }
    int getIndexAmongSiblings() const override
    {
        if (parent == nullptr)
            return -1;
        return (int) (std::find (parent->children.begin(), parent->children.end(), this) - parent->children.begin());
    }
    SizeNode* getSibling (int index) const override { return parent->children[(size_t) index]; }
    int getNumLayoutChildren() const override { return (int) children.size(); }
    SizeNode* getLayoutChild (int indexFromLast) const override { return children[children.size() - 1 - (size_t) indexFromLast]; }
    juce::String getText() const override { return text; }
};

struct Tree
{
    std::deque<FakeNode> nodes;

    FakeNode& add (FakeNode* parent, std::initializer_list<std::pair<const char*, const char*>> properties)
    {
        auto& node = nodes.emplace_back();
        node.parent = parent;
        for (const auto& [name, value] : properties)
            node.style.parseProperty (name, value);
        if (parent != nullptr)
            parent->children.push_back (&node);
        return node;
    }
};

TEST (SizeResolution, AutoChildrenShareWhatIsLeft)
{
    struct Case
    {
        const char* title;
        int rowWidth;
        std::vector<std::vector<std::pair<const char*, const char*>>> children;
        std::vector<int> expected;      // computeWidth of each child
    };

    const std::vector<Case> cases {
        { "one fixed, two auto", 300,
          { { { "width", "100px" } }, { { "width", "auto" } }, { { "width", "auto" } } }, { 100, 100, 100 } },
        { "a maximum takes its share out", 300,
          { { { "width", "100px" } }, { { "width", "auto" }, { "max-width", "50px" } }, { { "width", "auto" } } },
          { 100, 50, 150 } },
        { "a minimum above the share", 100,
          { { { "width", "auto" }, { "min-width", "80px" } }, { { "width", "auto" } } }, { 80, 20 } },
        { "minimums that together overflow the row", 100,
          { { { "width", "auto" }, { "min-width", "60px" } }, { { "width", "auto" }, { "min-width", "60px" } },
            { { "width", "auto" } } },
          { 60, 60, 0 } },
        { "a maximum and a minimum at once", 300,
          { { { "width", "auto" }, { "max-width", "50px" } }, { { "width", "auto" }, { "min-width", "200px" } },
            { { "width", "auto" } } },
          { 50, 200, 50 } },
        { "fixed children wider than the row", 100,
          { { { "width", "80px" } }, { { "width", "70px" } }, { { "width", "auto" } } }, { 80, 70, 0 } },
    };

    for (const auto& c : cases)
    {
        Tree tree;
        auto& row = tree.add (nullptr, { { "width", "100%" } });
        row.displayed.width.set (StyleSize::pixels (c.rowWidth));

        for (const auto& properties : c.children)
        {
            auto& child = tree.add (&row, { { "xPositionning", "left" } });
            for (const auto& [name, value] : properties)
                child.style.parseProperty (name, value);
        }

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const auto width = sizes::computeWidth (*row.children[i]);
            // A clamped "auto" child reads its clamp; the layout pass does the same.
            const auto& style = row.children[i]->style;
            const auto shown = style.maxWidth.isSet ? std::min (width, sizes::resolveSize (style.maxWidth, c.rowWidth)) : width;
            EXPECT_EQ (shown, c.expected[i]) << c.title << ", child " << i;
        }
    }
}

TEST (SizeResolution, PercentagesPaddingsAndRelativeSizes)
{
    Tree tree;
    auto& top = tree.add (nullptr, { { "width", "200px" } });
    auto& parent = tree.add (&top, { { "width", "100%" }, { "padding-left", "10" }, { "padding-right", "10" } });
    parent.displayed.width.set (StyleSize::pixels (200));
    auto& half = tree.add (&parent, { { "width", "50%" }, { "xPositionning", "left" } });
    auto& rest = tree.add (&parent, { { "width", "auto" }, { "xPositionning", "left" } });

    // computeWidth takes the parent's computed width; the auto share takes the padded room.
    EXPECT_EQ (sizes::computeWidth (half), 100);
    EXPECT_EQ (sizes::computeAutoWidth (parent), 80);
    EXPECT_EQ (sizes::computeWidth (rest), 80);

    // A percentage row not laid out yet shares the padded room of its parent.
    auto& row = tree.add (&parent, { { "width", "50%" }, { "xPositionning", "left" } });
    tree.add (&row, { { "width", "auto" }, { "xPositionning", "left" } });
    tree.add (&row, { { "width", "auto" }, { "xPositionning", "left" }, { "visible", "false" } });
    tree.add (&row, { { "width", "auto" }, { "xPositionning", "left" }, { "isOnDesktop", "1" } });
    EXPECT_EQ (sizes::computeAutoWidth (row), 90);

    auto& relative = tree.add (&top, { { "width", "100%H" } });
    relative.displayed.height.set (StyleSize::pixels (40));
    EXPECT_EQ (sizes::computeWidth (relative), 40);

    // An "auto" width without a layout parent has nothing to share.
    auto& lonely = tree.add (nullptr, { { "width", "auto" } });
    EXPECT_EQ (sizes::computeWidth (lonely), 0);

    // The body is always its actual size.
    auto& body = tree.add (nullptr, { { "width", "10px" } });
    body.body = true;
    body.actual = { 0, 0, 1280, 720 };
    EXPECT_EQ (sizes::computeWidth (body), 1280);
    EXPECT_EQ (sizes::computeHeight (body), 720);
}

TEST (SizeResolution, FixedChildrenAndStackOffsets)
{
    Tree tree;
    auto& row = tree.add (nullptr, { { "width", "300px" } });
    row.actual = { 0, 0, 300, 50 };
    row.displayed.width.set (StyleSize::pixels (300));
    auto& first = tree.add (&row, { { "width", "40px" }, { "margin-left", "5" }, { "xPositionning", "left" } });
    tree.add (&row, { { "width", "50%" }, { "xPositionning", "left" } });
    auto& hidden = tree.add (&row, { { "width", "30px" }, { "visible", "false" }, { "xPositionning", "left" } });
    auto& onRight = tree.add (&row, { { "width", "20px" }, { "xPositionning", "right" } });
    auto& last = tree.add (&row, { { "width", "10px" }, { "xPositionning", "left" } });

    // Only pixel widths count; a "50%" child and a hidden one do not. A child's margins are
    // inside the width it is given: once it is laid out (and displays 5 less), its share stays.
    EXPECT_EQ (sizes::sumChildrenWidths (row), 40 + 20 + 10);
    first.displayed.width.set (StyleSize::pixels (35));
    EXPECT_EQ (sizes::sumChildrenWidths (row), 40 + 20 + 10);

    EXPECT_EQ (sizes::stackOffsetX (first), 0);
    EXPECT_EQ (sizes::stackOffsetX (onRight), 0);                  // nothing before it on the right
    EXPECT_EQ (sizes::stackOffsetX (last), 40 + 150);              // margins are not added here
    (void) hidden;
}

// What a child takes of its row holds its margins whether or not it was laid out yet, so a
// relayout with nothing changed gives the same shares; and the stacking offsets a pass sums
// once per row are worked out again where a sibling's size depends on the asking node.
TEST (SizeResolution, SharesAndOffsetsAreTheSameBeforeAndAfterTheLayout)
{
    Tree tree;
    auto& row = tree.add (nullptr, { { "width", "300px" } });
    row.actual = { 0, 0, 300, 50 };
    row.displayed.width.set (StyleSize::pixels (300));
    auto& half = tree.add (&row, { { "width", "50%" }, { "margin-left", "5" }, { "margin-right", "5" }, { "xPositionning", "left" } });
    tree.add (&row, { { "width", "auto" }, { "xPositionning", "left" } });

    EXPECT_EQ (sizes::computeAutoWidth (row), 150);
    half.displayed.width.set (StyleSize::pixels (140)); // laid out: 150 less its margins
    EXPECT_EQ (sizes::computeAutoWidth (row), 150);

    Tree stack;
    auto& line = stack.add (nullptr, { { "width", "300px" } });
    line.actual = { 0, 0, 300, 50 };
    stack.add (&line, { { "width", "50H" }, { "xPositionning", "left" } });
    auto& first = stack.add (&line, { { "width", "10px" }, { "xPositionning", "left" } });
    auto& second = stack.add (&line, { { "width", "10px" }, { "xPositionning", "left" } });
    first.displayed.height.set (StyleSize::pixels (20));
    second.displayed.height.set (StyleSize::pixels (40));

    const sizes::SizePass pass;
    EXPECT_EQ (sizes::stackOffsetX (first), 10);       // half of its own height
    EXPECT_EQ (sizes::stackOffsetX (second), 20 + 10);  // half of its own, then the first
}

TEST (SizeResolution, ClampsAndResolution)
{
    StyleProperties style;
    style.parseProperty ("min-width", "10%");
    style.parseProperty ("max-width", "50px");

    EXPECT_EQ (sizes::clampWidth (5, style, 200), 20);
    EXPECT_EQ (sizes::clampWidth (70, style, 200), 50);
    style.parseProperty ("min-width", "60px");
    EXPECT_EQ (sizes::clampWidth (5, style, 200), 50);            // the maximum wins a conflict

    StyleValue<StyleSize> unset;
    EXPECT_EQ (sizes::resolveSize (unset, 100), 0);
    StyleValue<StyleSize> third;
    third.set ({ SizeUnit::percent, 33 });
    EXPECT_EQ (sizes::resolveSize (third, 100), 33);
    EXPECT_EQ (sizes::resolveSize (third, -100), -33);

    style.parseProperty ("min-x", "5");
    style.parseProperty ("max-x", "9");
    EXPECT_EQ (sizes::clampPositionX (2, style), 5);
    EXPECT_EQ (sizes::clampPositionX (20, style), 9);
    EXPECT_EQ (sizes::clampPositionY (20, style), 20);
}

// Rows of cells mixing every kind of width under a body: what one layout pass asks.
struct MixedRows
{
    explicit MixedRows (int rows)
    {
        body = &tree.add (nullptr, {});
        body->body = true;
        body->actual = { 0, 0, 1000, 600 };
        static const char* const widths[] = { "50px", "10%", "auto", "children" };

        for (int r = 0; r < rows; ++r)
        {
            auto& row = tree.add (body, { { "width", "100%" }, { "height", "20px" }, { "yPositionning", "top" } });

            for (int c = 0; c < 8; ++c)
                cells.push_back (&tree.add (&row, { { "width", widths[c % 4] }, { "height", "100%" },
                                                    { "xPositionning", "left" } }));
        }
    }

    Tree tree;
    FakeNode* body = nullptr;
    std::vector<FakeNode*> cells;
};

TEST (SizeResolution, APassRemembersWithoutChangingTheAnswers)
{
    // Without "children" cells nothing depends on itself: a pass must give what the plain
    // operations give.
    Tree tree;
    auto& body = tree.add (nullptr, {});
    body.body = true;
    body.actual = { 0, 0, 900, 500 };
    auto& row = tree.add (&body, { { "width", "50%" }, { "height", "40px" }, { "padding-left", "10" } });
    std::vector<FakeNode*> cells;

    for (const auto* width : { "100px", "auto", "20%", "auto", "30px" })
        cells.push_back (&tree.add (&row, { { "width", width }, { "xPositionning", "left" }, { "max-width", "120px" } }));

    std::vector<int> plain;

    for (auto* cell : cells)
        plain.push_back (sizes::computeWidth (*cell));

    plain.push_back (sizes::computeAutoWidth (row));
    plain.push_back (sizes::sumChildrenWidths (row));

    const sizes::SizePass pass;
    std::vector<int> remembered;

    for (int twice = 0; twice < 2; ++twice)
    {
        remembered.clear();

        for (auto* cell : cells)
            remembered.push_back (sizes::computeWidth (*cell));

        remembered.push_back (sizes::computeAutoWidth (row));
        remembered.push_back (sizes::sumChildrenWidths (row));
        EXPECT_EQ (remembered, plain);
    }
}

TEST (SizeResolution, ChildrenSizedCellsBesideAutoOnesEndInOnePass)
{
    // A "children" cell asks its row for the "auto" share, and the row asks the cell back: the
    // recursion stops at its cap, and within a pass each row is worked out once, so many such
    // rows take no longer than a few.
    MixedRows rows (200);

    {
        // The row asked first: the cycle comes back to the very first ask of the pass.
        const sizes::SizePass pass;
        EXPECT_EQ (sizes::computeAutoWidth (*rows.cells[0]->parent), 350);
    }

    const sizes::SizePass pass;

    for (std::size_t row = 0; row < rows.cells.size(); row += 8)
    {
        const auto cell = [&] (std::size_t i) { return sizes::computeWidth (*rows.cells[row + i]); };

        // Each row of 1000: two of 50px and two of 10%, the "children" cells counted as nothing
        // while the share is worked out, so the two "auto" cells share 700.
        EXPECT_EQ (cell (1), 100);
        EXPECT_EQ (cell (2), 350);
        EXPECT_EQ (cell (6), 350);
        // Asked on their own afterwards, "children" cells read as the row's finished share.
        EXPECT_EQ (cell (3), 350);
    }
}

} // namespace
