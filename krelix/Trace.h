#pragma once

#include <functional>
#include <string>

namespace krelix
{

/** Writes one diagnostic line (printf format) to the standard output, and to the test sink
    when one is set. Any thread; never throws. Nothing depends on these lines. */
void trace (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

} // namespace krelix
