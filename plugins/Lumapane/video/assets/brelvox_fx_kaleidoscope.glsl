#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float time;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float k = 25.0 * intensity;
    vec2 x = uv;
    if (k > 1.0)
    {
        vec2 v = uv - c;
        float r = length(v);
        float a = atan(v.y, v.x) + 6.28318531;
        float sector = 6.28318531 / floor(abs(k));
        a = mod(a, sector);
        if (a > sector / 2.0)
            a = sector - a;
        x = r * vec2(cos(a), sin(a)) + c;
    }
    if (parameter != 0.0)
    {
        float turn = 1.57079633 + radians(100.0 * time + 100.0 * parameter);
        vec2 v = x - c;
        x = vec2(cos(turn) * v.x - sin(turn) * v.y, sin(turn) * v.x + cos(turn) * v.y) + c;
    }
    gl_FragColor = brelvoxSample(x);
}
