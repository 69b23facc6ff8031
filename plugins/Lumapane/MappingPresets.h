#pragma once

#include <string_view>
#include <vector>

namespace lumapanecore
{

/** The compiled-in controller-mapping documents the plug-in hands the host: nine MIDI
    controllers, then two computer keyboards, in the order the host lists them. Each is the text
    of a controller-mapping document (root `main`, one `controller`), without the terminating
    zero in its size. Built once; the texts live as long as the library. Any thread. */
const std::vector<std::string_view>& midiMappingPresetTexts();
const std::vector<std::string_view>& keyboardMappingPresetTexts();

} // namespace lumapanecore
