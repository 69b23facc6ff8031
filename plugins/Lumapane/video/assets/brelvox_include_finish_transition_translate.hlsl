// brelvox_include_finish_transition_translate
#pragma include("brelvox_include_pixel_functions.hlsl");
