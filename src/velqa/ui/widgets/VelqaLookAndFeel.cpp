#include "velqa/ui/widgets/VelqaLookAndFeel.h"

namespace velqa
{

VelqaLookAndFeel::VelqaLookAndFeel() = default;
VelqaLookAndFeel::~VelqaLookAndFeel() = default;

} // namespace velqa
