#pragma once

#include "lube/Command.h"
#include "stuff/Uri.h"

#include <memory>
#include <vector>

namespace stuff
{
class Node;
}

namespace vmod
{

/** How a drop route builds its command. */
enum class DropRouteKind
{
    moveOrTransfer = 0,
    copyWithMediaInfo = 1,
    copyThroughCollection = 2,
    importListAsPlaylist = 3,
    importFiles = 4,
    importFilesThroughCollection = 5,
    setTrackType = 6,
    importAndSetType = 7,
    importFilesAndSetTypes = 8
};

/** One row of the drop routes: what is dragged (at or below the source pattern) onto what (at
    or below the target pattern). */
struct DropRoute
{
    stuff::Uri source, target;
    DropRouteKind kind;
};

/** The routes between the collection's lists and the outside sources, in look-up order: the
    iTunes library, local files and remote services into the lists and the typed views, the
    prepare, auto-play and history lists into the others, the lists among themselves and the
    typed views into each other. The routes whose target is the collection's home are the node
    command provider's own and are not in this table. */
const std::vector<DropRoute>& getListDropRoutes();

/** Whether the address lies at or below the pattern: the same scheme and the pattern's path
    components leading the address's, both made absolute by the address's repository when it is
    open ("~" the home node); authorities are not compared. */
bool liesAtOrBelow (const stuff::Uri& uri, const stuff::Uri& pattern);

/** A drop onto a node whose address lies below one of the table's targets. Answers false when
    no target holds the node (the caller decides); otherwise true, with the command of the first
    route that holds both (none when no route does or the rules refuse the drop):
    - the drop modes 0x20 and 0x40, and a dragged value that is no address, give nothing;
    - the collection node stands for its first child;
    - rows onto a container other than the Music node give nothing;
    - a drop onto itself (the query not compared) needs the mode 0x80. */
bool getListDropCommand (stuff::Node& node, const stuff::Uri& source, int dropMode, int index, std::unique_ptr<lube::Command>& command);

} // namespace vmod
