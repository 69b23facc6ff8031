#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform float softEdge;
uniform float angle;
vec4 brelvoxColourTransition(vec4 L, vec4 R, vec2 uv)
{
    vec2 u = uv - vec2(0.5);
    float ca = cos(angle), sa = sin(angle);
    vec2 rotated = vec2(ca * u.x - sa * u.y, sa * u.x + ca * u.y) + vec2(0.5);
    float tt = 0.5 + (2.0 * progress - 1.0) * 0.70710678;
    float begin = mix(-softEdge, 1.0, tt);
    float end = begin + softEdge;
    float delta = 1.0 - rotated.x;
    vec3 rgb = delta < begin ? R.rgb : (delta < end ? mix(R.rgb, L.rgb, (delta - begin) / softEdge) : L.rgb);
    return vec4(rgb, 1.0);
}
#pragma include("brelvox_include_finish_transition_fade.glsl");
