#version 120
#pragma include("brelvox_include_transition_variables.glsl");

vec4 brelvoxTransition(vec2 uv)
{
    float s = progress < 0.5 ? 1.0 - 2.0 * progress : 2.0 * (progress - 0.5);
    float cells = 5.0 + 1000.0 * s * s;
    vec2 scaled = uv * cells;
    // Nearest whole number, halves away from zero.
    vec2 q = sign(scaled) * floor(abs(scaled) + 0.5) / cells;
    return mix(brelvoxLeft(q), brelvoxRight(q), clamp((progress - 0.4) / 0.2, 0.0, 1.0));
}
#pragma include("brelvox_include_finish_transition_translate.glsl");
