#pragma once

#include "lube/ViewableColumn.h"

namespace stuff
{

/** The column kinds of the browser views that stored column layouts name. What each shows is
    the views' business; here they are prototypes. */
class SpotlightColumn : public lube::ViewableColumn
{
public:
    SpotlightColumn* clone() const override { return new SpotlightColumn (*this); }
};

class TableHeaderColumn : public lube::ViewableColumn
{
public:
    TableHeaderColumn* clone() const override { return new TableHeaderColumn (*this); }
};

class NavigatorColumn : public lube::ViewableColumn
{
public:
    NavigatorColumn* clone() const override { return new NavigatorColumn (*this); }
};

} // namespace stuff
