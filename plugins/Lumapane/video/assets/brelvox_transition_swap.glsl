#version 120
#pragma include("brelvox_include_transition_variables.glsl");

bool brelvoxInside(vec2 q)
{
    return q.x > 0.0 && q.x < 1.0 && q.y > 0.0 && q.y < 1.0;
}

vec4 brelvoxTransition(vec2 uv)
{
    const float perspective = 0.2;
    const float reflection = 0.4;
    float p = progress;
    float size = mix(1.0, 3.0, p);
    vec2 f = (uv + vec2(0.0, -0.5)) * vec2(size / (1.0 - perspective * p), size / (1.0 - size * perspective * p * uv.x)) + vec2(0.0, 0.5);
    float size2 = mix(1.0, 3.0, 1.0 - p);
    vec2 g = (uv + vec2(-1.0, -0.5))
           * vec2(size2 / (1.0 - perspective * (1.0 - p)), size2 / (1.0 - size2 * perspective * (1.0 - p) * (0.5 - uv.x)))
           + vec2(1.0, 0.5);
    if (p < 0.5)
    {
        if (brelvoxInside(f))
            return brelvoxLeft(f);
        if (brelvoxInside(g))
            return brelvoxRight(g);
    }
    else
    {
        if (brelvoxInside(g))
            return brelvoxRight(g);
        if (brelvoxInside(f))
            return brelvoxLeft(f);
    }
    // The floor: both pictures mirrored below them, fading with the distance.
    vec4 floorColour = vec4(0.0);
    vec2 fp = vec2(f.x, 2.22 - 1.2 * f.y);
    if (brelvoxInside(fp))
        floorColour += brelvoxLeft(fp) * reflection * fp.y;
    vec2 gp = vec2(g.x, 2.22 - 1.2 * g.y);
    if (brelvoxInside(gp))
        floorColour += brelvoxRight(gp) * reflection * gp.y;
    return floorColour;
}
#pragma include("brelvox_include_finish_transition_translate.glsl");
