#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform float direction;
vec4 brelvoxTransition(vec2 uv)
{
    float k = 2.0 * progress;
    if (k > 1.0)
        k = 2.0 - k;
    vec2 q = uv;
    if (direction < 0.5)
        q.x = 0.5 + (uv.x - 0.5) / (50.0 * k + 1.0);
    else
        q.y = 0.5 + (uv.y - 0.5) / (50.0 * k + 1.0);
    if (progress < 0.2)
        return brelvoxLeft(q);
    if (progress > 0.8)
        return brelvoxRight(q);
    return mix(brelvoxLeft(q), brelvoxRight(q), (progress - 0.2) / 0.6);
}
#pragma include("brelvox_include_finish_transition_translate.glsl");
