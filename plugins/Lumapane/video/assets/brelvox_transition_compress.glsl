#version 120
#pragma include("brelvox_include_transition_variables.glsl");
uniform float direction;
vec4 brelvoxTransition(vec2 uv)
{
    bool alongX = direction < 0.25 || (direction >= 0.5 && direction < 0.75);
    bool useLeft = direction < 0.5;
    float m = useLeft ? progress : 1.0 - progress;
    float c = alongX ? uv.x : uv.y;
    if (c > m)
    {
        c = (c - m) / (1.0 - m);
    }
    else
    {
        useLeft = ! useLeft;
        c = c / m;
    }
    vec2 q = alongX ? vec2(c, uv.y) : vec2(uv.x, c);
    return useLeft ? brelvoxLeft(q) : brelvoxRight(q);
}
#pragma include("brelvox_include_finish_transition_translate.glsl");
