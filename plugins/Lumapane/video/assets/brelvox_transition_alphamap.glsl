#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform sampler2D alphamap;
vec4 brelvoxColourTransition(vec4 L, vec4 R, vec2 uv)
{
    float n = texture2D(alphamap, uv).a;
    if (progress == 0.0)
        return L;
    if (progress == 1.0)
        return R;
    if (progress > n - 0.1 && progress < n + 0.1)
        return mix(L, R, (progress - (n - 0.1)) / 0.2);
    return n > progress ? L : R;
}
#pragma include("brelvox_include_finish_transition_fade.glsl");
