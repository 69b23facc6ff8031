#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform float time;
vec4 brelvoxTransition(vec2 uv)
{
    vec2 c = vec2(0.5);
    float r = length(uv - c);
    vec2 n = r > 0.0 ? (uv - c) / r : vec2(0.0);
    float w = sin(20.0 * r - 10.0 * time);
    vec2 uv1 = c + n * (r + progress * w * 0.05);
    vec2 uv2 = c + n * (r + (1.0 - progress) * w * 0.05);
    return brelvoxScreen(brelvoxLeft(uv1), brelvoxRight(uv2), progress);
}
#pragma include("brelvox_include_finish_transition_translate.glsl");
