#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float time;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float radius = intensity;
    float frequency = 0.76 + parameter * (24.0 - 0.76);
    float angle = sin(3.14159265 * time * frequency) + 1.0;
    vec2 v = uv - c;
    float distance = length(v);
    if (distance < radius)
    {
        float t = (radius - distance) / radius;
        float turn = t * t * angle;
        v = vec2(cos(turn) * v.x - sin(turn) * v.y, sin(turn) * v.x + cos(turn) * v.y);
    }
    gl_FragColor = brelvoxSample(v + c);
}
