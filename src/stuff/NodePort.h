#pragma once

#include "stuff/Node.h"

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"

namespace stuff
{

/** The port family of nodes (the browser's current node, say). */
using NodePort = pipes::RefConnectionPort<core::Ref<Node>>;

} // namespace stuff
