#pragma once

#include <iterator>
#include <vector>

namespace core
{

/** A reader of items (code points, for the text parsers) with push-back: a parser that looked
    one item too far returns it with unread, and the next read gives it back before anything
    new is taken from the underlying input.

    Not thread-safe: a source belongs to the one parse that reads it. */
template<class T> class Source
{
public:
    using ValueType = T;

    virtual ~Source() = default;

    /** The last item pushed back, else the next item of the input. Call only while
        hasCharacter() is true; past the end a source answers T{} and stays where it is. */
    T read()
    {
        if (pushedBack.empty())
            return next();

        auto item = pushedBack.back();
        pushedBack.pop_back();
        return item;
    }

    /** Pushed-back items come back last-pushed first. */
    void unread (T item) { pushedBack.push_back (item); }

    bool hasCharacter() const { return !pushedBack.empty() || hasMore(); }

protected:
    Source() = default;
    Source (const Source&) = default;
    Source& operator= (const Source&) = default;

    /** The next item of the underlying input, ignoring push-back. */
    virtual T next() = 0;
    virtual bool hasMore() const = 0;

private:
    std::vector<T> pushedBack;
};

/** A source over a range of items in memory that outlives it. */
template<class Iterator> class IteratorRangeSource : public Source<std::iter_value_t<Iterator>>
{
public:
    using ValueType = std::iter_value_t<Iterator>;

    IteratorRangeSource (Iterator begin, Iterator end) : current (begin), last (end) {}

protected:
    ValueType next() override { return current != last ? *current++ : ValueType{}; }
    bool hasMore() const override { return current != last; }

private:
    Iterator current, last;
};

} // namespace core
