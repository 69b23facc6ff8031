#pragma once

#include "pipes/Filter.h"

namespace pipes
{

/** A port of family P computed by a filter. Built as a member of the filter with the filter
    as owner, it registers itself as one of the filter's outputs. It starts dirty, since its
    filter has not run yet; reading it when dirty has the filter recompute. Message thread only. */
template <class P>
class Output : public P
{
public:
    explicit Output (Filter& owner) : filter (owner)
    {
        this->setDirty (true);
        filter.addOutput (*this);
    }

    ~Output() override { filter.removeOutput (*this); }

    void update() override
    {
        if (! this->isDirty())
            return;

        this->setDirty (false);
        filter.update();
    }

private:
    Filter& filter;
};

} // namespace pipes
