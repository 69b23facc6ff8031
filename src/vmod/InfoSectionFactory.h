#pragma once

#include "pipes/Input.h"
#include "stuff/NodeEditorFactory.h"

namespace vmod
{

/** The program-wide maker of the information pane's sections. So far it only follows the
    album rows of the open collection, which the collection panel gives it. Made on first
    request under a lock of its own; null after deleteInstance. Message thread. */
class InfoSectionFactory
{
public:
    static InfoSectionFactory* getInstance();
    static void deleteInstance();

    /** The open collection's "Albums" rows; null when no collection is open. */
    pipes::Input<stuff::RowsPort> albumRows;
};

} // namespace vmod
