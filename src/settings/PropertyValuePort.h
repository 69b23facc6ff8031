#pragma once

#include "pipes/ConnectionPort.h"

namespace settings
{

class PropertyValue;

/** The port family that carries a pointer to a setting's value (not owned): a view connects
    an input of this family to follow whichever value a source currently designates. */
using PropertyValuePort = pipes::ConnectionPort<PropertyValue*>;

} // namespace settings
