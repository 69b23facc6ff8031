#include "lube/types/FileTypes.h"

#include "lube/Scanner.h"
#include "lube/TokenStream.h"

namespace lube
{

const FileType& FileType::getInstance()
{
    static const FileType instance;
    return instance;
}

juce::String FileType::serialize (const ValueData& data) const
{
    const auto* file = heldBy (data);
    return file != nullptr ? file->getFullPathName() : juce::String();
}

bool FileType::deserialize (ValueData& data, TokenStream& tokens) const
{
    const auto kind = tokens.peek();

    if (kind == ValueScanner::quotedString || kind == ValueScanner::end)
        return false;

    juce::String path;
    tokens.next (path);

    // juce::File refuses relative paths; resolve them the way a shell would.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                        : juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (auto* held = heldBy (data))
        *held = file;
    else
        data.setPointer (new juce::File (file));

    return true;
}

//==============================================================================
const InputStreamType& InputStreamType::getInstance()
{
    static const InputStreamType instance;
    return instance;
}

} // namespace lube
