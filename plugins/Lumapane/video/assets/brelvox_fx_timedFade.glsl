#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float time;
uniform float fxStartTime;
uniform float fxMinEndTime;
uniform float fxMaxEndTime;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float end = intensity * (fxMinEndTime - fxMaxEndTime) + fxMaxEndTime;
    float elapsed = min(time - fxStartTime, end);
    // A fade of no length is over at once.
    float left = end > 0.0 ? 1.0 - elapsed / end : 0.0;
    gl_FragColor = brelvoxSample(uv) * left;
}
