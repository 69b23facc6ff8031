#pragma once

#include "lube/types/IdSelection.h"

namespace stuff
{

class NodeRows;

/** The rows a command brought into a set (an import's new tracks), announced to the views that
    show the set, which select them. Announcing changes nothing in the set; a view that shows
    another set ignores it. Message thread only. */
class SelectionAnnouncements
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectionAnnounced (NodeRows& rows, const lube::IdSelection& chosen) = 0;
    };

    /** A listener added or removed during an announcement hears of the next one. */
    static void addListener (Listener* listener);
    static void removeListener (Listener* listener);

    static void announce (NodeRows& rows, const lube::IdSelection& chosen);
};

} // namespace stuff
