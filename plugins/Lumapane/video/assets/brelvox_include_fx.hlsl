// brelvox_include_fx
#pragma include("brelvox_include_pixel_functions.hlsl");
