#include "MappingPresets.h"

namespace lumapanecore
{

namespace presets
{
extern const char* const names[];
extern const char* const texts[];
extern const int count;
} // namespace presets

namespace
{
std::vector<std::string_view> textsNamed (std::string_view prefix)
{
    std::vector<std::string_view> found;

    for (int i = 0; i < presets::count; ++i)
        if (std::string_view (presets::names[i]).substr (0, prefix.size()) == prefix)
            found.emplace_back (presets::texts[i]);

    return found;
}
} // namespace

const std::vector<std::string_view>& midiMappingPresetTexts()
{
    static const auto texts = textsNamed ("midi-");
    return texts;
}

const std::vector<std::string_view>& keyboardMappingPresetTexts()
{
    static const auto texts = textsNamed ("keyboard-");
    return texts;
}

} // namespace lumapanecore
