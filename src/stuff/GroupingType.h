#pragma once

#include "lube/types/StringTypes.h"

namespace stuff
{

/** The value type of a track's grouping: a case-insensitive text from a small set. Its combo
    box editor comes with the browser views; until then it edits as plain text. */
class GroupingType : public lube::AtomicStringType
{
public:
    static const GroupingType& getInstance();

protected:
    GroupingType() = default;
};

} // namespace stuff
