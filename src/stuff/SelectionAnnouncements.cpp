#include "stuff/SelectionAnnouncements.h"

#include <algorithm>
#include <vector>

namespace stuff
{

namespace
{
std::vector<SelectionAnnouncements::Listener*>& listeners()
{
    static std::vector<SelectionAnnouncements::Listener*> all;
    return all;
}
} // namespace

void SelectionAnnouncements::addListener (Listener* listener)
{
    auto& all = listeners();
    if (listener != nullptr && std::find (all.begin(), all.end(), listener) == all.end())
        all.push_back (listener);
}

void SelectionAnnouncements::removeListener (Listener* listener)
{
    auto& all = listeners();
    all.erase (std::remove (all.begin(), all.end(), listener), all.end());
}

void SelectionAnnouncements::announce (NodeRows& rows, const lube::IdSelection& chosen)
{
    // A copy: a view may come or go while it answers (it then hears of the next announcement).
    const auto current = listeners();
    for (auto* listener : current)
        if (std::find (listeners().begin(), listeners().end(), listener) != listeners().end())
            listener->selectionAnnounced (rows, chosen);
}

} // namespace stuff
