#pragma once

namespace velqa
{

/** The base of the program's widget factories: a view asks its skin for the parts it shows, so
    that another look can hand it other parts. */
class Skin
{
public:
    virtual ~Skin() = default;
};

} // namespace velqa
