#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform float flashR;
uniform float flashG;
uniform float flashB;
uniform float flashA;
vec4 brelvoxColourTransition(vec4 L, vec4 R, vec2 uv)
{
    vec4 flash = vec4(flashR, flashG, flashB, flashA);
    if (progress < 0.5)
        return mix(L, flash, progress / 0.5);
    return mix(flash, R, (progress - 0.5) / 0.5);
}
#pragma include("brelvox_include_finish_transition_fade.glsl");
