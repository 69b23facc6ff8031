#include "crash/Dumper.h"

namespace crash
{

Dumper::Dumper (const juce::File& dumpFolder) : dumper (std::make_unique<MiniDumper> (dumpFolder)) {}

Dumper::~Dumper() = default;

Dumper& Dumper::getInstance (const juce::File& dumpFolder)
{
    static Dumper instance (dumpFolder);
    return instance;
}

} // namespace crash
