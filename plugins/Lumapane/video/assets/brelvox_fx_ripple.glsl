#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
uniform float barClock;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float amplitude = 0.2 * intensity;
    float frequency = 70.0 * audioEnergy;
    float phase = 20.0 * parameter * barClock;
    vec2 v = uv - c;
    v.y /= 1.5;
    float r = length(v);
    v = r > 0.0 ? v / r : vec2(0.0);
    v.y *= 1.5;
    vec2 w = vec2(sin(frequency * r + phase), cos(frequency * r + phase));
    float fall = clamp(1.0 - r, 0.0, 1.0);
    fall *= fall;
    r += amplitude * w.x * fall;
    vec4 colour = brelvoxSample(c + r * v);
    colour.rgb *= 1.0 - 0.2 * amplitude * (1.0 - clamp(w.y * fall, 0.0, 1.0));
    gl_FragColor = colour;
}
