// Any XML from outside: the safe reader must answer a tree or a refusal, within its bounds.
#include "FuzzTarget.h"

#include "core/OutsideXml.h"

ZINDO_FUZZ_TARGET
{
    core::XmlLimits limits;
    limits.maximumBytes = 1 << 20;
    const auto reading = core::readXml (data, size, limits);

    if (reading)
        zindo::fuzz::keep (reading.root->toString().length() + reading.root->getAllSubText().toUpperCase().length());
    else
        zindo::fuzz::keep (reading.error.length());

    return 0;
}
