#version 120
#pragma include("brelvox_include_transition_variables.glsl");

vec4 brelvoxTransition(vec2 uv)
{
    float p = progress;
    vec4 l = brelvoxLeft(uv);
    vec4 r = brelvoxRight(uv);
    // The shifted pictures keep the alpha of the unshifted sample.
    vec4 shiftedL = vec4(brelvoxLeft(vec2(uv.x + p, uv.y)).r, l.g, brelvoxLeft(vec2(uv.x - p, uv.y)).b, l.a);
    vec4 shiftedR = vec4(brelvoxRight(vec2(uv.x + 1.0 - p, uv.y)).r, r.g, brelvoxRight(vec2(uv.x - (1.0 - p), uv.y)).b, r.a);
    return brelvoxScreen(shiftedL, shiftedR, p);
}
#pragma include("brelvox_include_finish_transition_translate.glsl");
