#pragma once

namespace stuff
{

/** Start-up registration of the browsing framework, after the value types and before the track
    sources: the column kinds that stored column layouts name ("SpotlightColumn",
    "TableHeaderColumn", "NavigatorColumn"), the value types "Rating" (id 32) and "Grouping"
    (id 33), the two task property keys of the row exports (current row, then total), and the
    framework's own rows and node command providers. Message thread. */
void registerBrowsingTypes();

/** Sets both command providers to null (releasing them). Message thread, in the teardown. */
void releaseCommandProviders();

} // namespace stuff
