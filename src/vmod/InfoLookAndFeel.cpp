#include "vmod/InfoLookAndFeel.h"

namespace vmod
{

InfoLookAndFeel::InfoLookAndFeel() = default;
InfoLookAndFeel::~InfoLookAndFeel() = default;

} // namespace vmod
