#version 120
#pragma include("brelvox_include_transition_variables.glsl");
// Named by no catalogue entry: it mixes like brelvox_transition_fade.
vec4 brelvoxColourTransition(vec4 L, vec4 R, vec2 uv)
{
    return mix(L, R, progress);
}
#pragma include("brelvox_include_finish_transition_fade.glsl");
