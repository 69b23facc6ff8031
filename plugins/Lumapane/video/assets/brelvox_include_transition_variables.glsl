// brelvox_include_transition_variables
#pragma include("brelvox_include_pixel_functions.glsl");
