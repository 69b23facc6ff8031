#include "velqa/engine/player/Loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using velqa::Loop;

Loop defined (double start, double length, bool anchoredAtOut = false)
{
    Loop loop;
    loop.set (start, length);
    loop.setAnchoredAtOut (anchoredAtOut);
    return loop;
}

Loop inOnly (double at)
{
    Loop loop;
    loop.setIn (at);
    return loop;
}

struct EditCase
{
    std::string name;
    Loop before;
    std::function<void (Loop&)> edit;
    bool inSet, outSet, anchoredAtOut;
    double start, length, in, out;
};

TEST (Loop, EditsGiveTheRangesAUserSeesOnTheWaveform)
{
    const EditCase cases[] = {
        { "set raises a short loop to 10 ms", Loop(), [] (Loop& l) { l.set (1000, 4); },
          true, true, false, 1000, 10, 1000, 1010 },
        { "set keeps a longer loop", Loop(), [] (Loop& l) { l.set (1000, 250); }, true, true, false, 1000, 250, 1000, 1250 },
        { "anchored at out: in is the later end", defined (1000, 500, true), [] (Loop&) {},
          true, true, true, 1000, 500, 1500, 1000 },
        { "anchored at out: setLength keeps the in point", defined (1000, 500, true), [] (Loop& l) { l.setLength (200); },
          true, true, true, 1300, 200, 1500, 1300 },
        { "setLength keeps the in point of a forward loop", defined (1000, 500), [] (Loop& l) { l.setLength (200); },
          true, true, false, 1000, 200, 1000, 1200 },
        { "setLength below 10 changes nothing", defined (1000, 500), [] (Loop& l) { l.setLength (9); },
          true, true, false, 1000, 500, 1000, 1500 },
        { "setLength of exactly 10 is taken", defined (1000, 500), [] (Loop& l) { l.setLength (10); },
          true, true, false, 1000, 10, 1000, 1010 },
        { "the first in point makes an in-only loop", Loop(), [] (Loop& l) { l.setIn (2000); },
          true, false, false, 2000, 0, 2000, 2000 },
        { "an out point after an in point closes the loop", inOnly (2000), [] (Loop& l) { l.setOut (2600); },
          true, true, false, 2000, 600, 2000, 2600 },
        { "an out point 3 ms after the in point gives 10 ms", inOnly (2000), [] (Loop& l) { l.setOut (2003); },
          true, true, false, 2000, 10, 2000, 2010 },
        { "an out point before the in point gives 10 ms from the in point", inOnly (2000), [] (Loop& l) { l.setOut (1500); },
          true, true, false, 2000, 10, 2000, 2010 },
        { "in point moved earlier keeps the out point", defined (1000, 500), [] (Loop& l) { l.setIn (800); },
          true, true, false, 800, 700, 800, 1500 },
        { "in point moved later inside keeps the out point", defined (1000, 500), [] (Loop& l) { l.setIn (1200); },
          true, true, false, 1200, 300, 1200, 1500 },
        { "in point 4 ms before the out point keeps 10 ms", defined (1000, 500), [] (Loop& l) { l.setIn (1496); },
          true, true, false, 1490, 10, 1490, 1500 },
        { "in point exactly at the out point keeps 10 ms", defined (1000, 500), [] (Loop& l) { l.setIn (1500); },
          true, true, false, 1490, 10, 1490, 1500 },
        { "anchored at out: in point exactly at the out point keeps 10 ms", defined (1000, 500, true), [] (Loop& l) { l.setIn (1000); },
          true, true, true, 1000, 10, 1010, 1000 },
        { "in point after the out point starts an in-only loop there", defined (1000, 500), [] (Loop& l) { l.setIn (1800); },
          true, false, false, 1800, 0, 1800, 1800 },
        { "anchored at out: in point moved later", defined (1000, 500, true), [] (Loop& l) { l.setIn (1700); },
          true, true, true, 1000, 700, 1700, 1000 },
        { "anchored at out: in point before the out point starts over", defined (1000, 500, true), [] (Loop& l) { l.setIn (900); },
          true, false, true, 900, 0, 900, 900 },
        { "anchored at out: in point 4 ms after the out point keeps 10 ms", defined (1000, 500, true), [] (Loop& l) { l.setIn (1004); },
          true, true, true, 1000, 10, 1010, 1000 },
        { "anchored at out: out point moved earlier keeps the in point", defined (1000, 500, true), [] (Loop& l) { l.setOut (700); },
          true, true, true, 700, 800, 1500, 700 },
        { "anchored at out: out point past the in point gives 10 ms before it", defined (1000, 500, true), [] (Loop& l) { l.setOut (1600); },
          true, true, true, 1490, 10, 1500, 1490 },
        { "anchored at out: out point 3 ms before the in point gives 10 ms", defined (1000, 500, true), [] (Loop& l) { l.setOut (1497); },
          true, true, true, 1490, 10, 1500, 1490 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Loop loop = c.before;
        c.edit (loop);
        EXPECT_EQ (loop.isInSet(), c.inSet);
        EXPECT_EQ (loop.isOutSet(), c.outSet);
        EXPECT_EQ (loop.isDefined(), c.inSet && c.outSet);
        EXPECT_EQ (loop.isAnchoredAtOut(), c.anchoredAtOut);
        EXPECT_DOUBLE_EQ (loop.getStart(), c.start);
        EXPECT_DOUBLE_EQ (loop.getLength(), c.length);
        EXPECT_DOUBLE_EQ (loop.getIn(), c.in);
        EXPECT_DOUBLE_EQ (loop.getOut(), c.out);
    }
}

TEST (Loop, ContainsWidensTheRangeByTheToleranceOnlyForADefinedLoop)
{
    const Loop loop = defined (1000, 500);
    struct Case { double position, tolerance; bool inside; };
    const Case cases[] = {
        { 995.0, 5.0, true }, { 994.9, 5.0, false }, { 1505.0, 5.0, true }, { 1505.1, 5.0, false },
        { 1000.0, 0.0, true }, { 1500.0, 0.0, true }, { 999.9, 0.0, false }, { 1250.0, 0.0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (loop.contains (c.position, c.tolerance), c.inside) << c.position << " within " << c.tolerance;

    EXPECT_FALSE (inOnly (1000).contains (1000, 5));
    EXPECT_FALSE (Loop().contains (0, 5));
}

TEST (Loop, EngagingAndCopyingKeepEveryField)
{
    Loop loop = defined (1000, 500, true);
    loop.setActive (true);
    EXPECT_TRUE (loop.isActive());

    const Loop copy = loop;
    EXPECT_FALSE (copy != loop);
    EXPECT_TRUE (copy == loop);

    // A loop set again is disengaged and forward, whatever it was before.
    Loop reset = loop;
    reset.set (1000, 500);
    EXPECT_FALSE (reset.isActive());
    EXPECT_FALSE (reset.isAnchoredAtOut());

    const auto differsBy = [&] (std::function<void (Loop&)> change)
    {
        Loop other = loop;
        change (other);
        return other != loop;
    };
    EXPECT_TRUE (differsBy ([] (Loop& l) { l.setActive (false); }));
    EXPECT_TRUE (differsBy ([] (Loop& l) { l.setAnchoredAtOut (false); }));
    EXPECT_TRUE (differsBy ([] (Loop& l) { l.setLength (400); }));
    EXPECT_TRUE (differsBy ([] (Loop& l) { l.setOut (900); }));
    EXPECT_FALSE (differsBy ([] (Loop& l) { l.setLength (9); }));

    Loop self = loop;
    self = *&self;
    EXPECT_TRUE (self == loop);
}

TEST (Loop, ANewLoopIsEmpty)
{
    const Loop loop;
    EXPECT_FALSE (loop.isInSet() || loop.isOutSet() || loop.isActive() || loop.isAnchoredAtOut());
    EXPECT_EQ (loop.getStart(), 0.0);
    EXPECT_EQ (loop.getLength(), 0.0);
}

} // namespace
