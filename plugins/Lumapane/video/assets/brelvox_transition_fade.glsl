#version 120
#pragma include("brelvox_include_transition_variables.glsl");
// The colour transitions without parameters of their own share this source; the program
// script picks one with fadeMode: 0 fade, 1 additive, 2 screen, 3 multiply, 4 the upfaders only.
#ifndef fadeMode
#define fadeMode 0
#endif
vec4 brelvoxColourTransition(vec4 L, vec4 R, vec2 uv)
{
#if fadeMode == 1
    float wl = min(1.0, sqrt(max(0.0, 2.0 - 2.0 * progress)));
    float wr = min(1.0, sqrt(max(0.0, 2.0 * progress)));
    return L * wl + R * wr;
#elif fadeMode == 2
    return brelvoxScreen(L, R, progress);
#elif fadeMode == 3
    if (progress <= 0.5)
        return L * mix(vec4(1.0), R, 2.0 * progress);
    return mix(L, vec4(1.0), 2.0 * (progress - 0.5)) * R;
#elif fadeMode == 4
    // progress is not used: only the inputs' alphas (the upfaders) fade the pictures.
    return L + R;
#else
    return mix(L, R, progress);
#endif
}
#pragma include("brelvox_include_finish_transition_fade.glsl");
