#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform float direction;
vec4 brelvoxTransition(vec2 uv)
{
    float p = progress;
    vec2 o = direction < 0.25 ? vec2(p, 0.0)
           : (direction < 0.5 ? vec2(0.0, p) : (direction < 0.75 ? vec2(-p, 0.0) : vec2(0.0, -p)));
    vec2 q = uv + o;
    if (q.x < 0.0 || q.y < 0.0 || q.x > 1.0 || q.y > 1.0)
        return brelvoxRight(fract(q));
    return brelvoxLeft(q);
}
#pragma include("brelvox_include_finish_transition_translate.glsl");
