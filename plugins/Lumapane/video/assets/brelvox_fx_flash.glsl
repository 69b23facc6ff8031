#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float barClock;
uniform float flashR;
uniform float flashG;
uniform float flashB;
uniform float flashA;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    vec4 s = brelvoxSample(uv);
    vec4 flash = vec4(flashR, flashG, flashB, flashA);
    float period = intensity > 0.8 ? 1.0 / 16.0 : (intensity > 0.5 ? 1.0 / 8.0 : (intensity > 0.25 ? 0.25 : 0.5));
    float phase = mod(barClock, period) / period;
    if (parameter > 0.75)
        gl_FragColor = mix(s, flash, phase);
    else if (parameter > 0.5)
        gl_FragColor = phase < 0.5 ? mix(s, flash, 1.0 - 2.0 * phase) : mix(s, flash, 2.0 * (phase - 0.5));
    else if (parameter > 0.25)
        gl_FragColor = mix(s, flash, (sin(6.28318531 * phase) + 1.0) / 2.0);
    else
        gl_FragColor = phase < 0.5 ? s : flash;
}
