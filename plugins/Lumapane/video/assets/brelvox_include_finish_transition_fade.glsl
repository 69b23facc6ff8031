// brelvox_include_finish_transition_fade
#pragma include("brelvox_include_pixel_functions.glsl");
