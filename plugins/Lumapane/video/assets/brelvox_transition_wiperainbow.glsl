#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform float softEdge;
uniform float angle;
vec4 brelvoxColourTransition(vec4 L, vec4 R, vec2 uv)
{
    vec2 v = normalize(vec2(cos(angle), sin(angle)));
    v /= abs(v.x) + abs(v.y);
    float d = dot(v, vec2(0.5));
    float x = smoothstep(-softEdge, 0.0, dot(v, uv) - (d - 0.5 + progress * (1.0 + softEdge)));
    vec4 m = vec4(smoothstep(0.5, 1.0, x), smoothstep(0.25, 0.75, x), smoothstep(0.0, 0.5, x), x);
    return mix(R, L, m);
}
#pragma include("brelvox_include_finish_transition_fade.glsl");
