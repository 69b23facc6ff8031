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
    float w = parameter / 100.0;
    vec4 c1 = brelvoxSample(uv);
    vec4 c2 = brelvoxSample(uv + vec2(w, 0.0));
    vec4 c3 = brelvoxSample(uv + vec2(0.0, w));
    vec3 d = abs(c1.rgb - c2.rgb) + abs(c1.rgb - c3.rgb);
    float f = clamp(d.r + d.g + d.b - 0.2, 0.0, 1.0);
    vec4 colour = vec4(brelvoxHsv(barClock) * (1.0 - f) + brelvoxHsv(audioEnergy) * f, c1.a);
    gl_FragColor = mix(c1, colour, intensity);
}
