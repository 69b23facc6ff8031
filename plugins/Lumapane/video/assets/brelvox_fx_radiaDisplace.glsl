#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
uniform float divider;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float reflect = parameter + audioEnergy / 2.0;
    float displace = intensity + audioEnergy / 2.0;
    float y = clamp(brelvoxLuma(brelvoxSample(uv)), 0.0, 1.0);
    y = mix(y, 1.0 - y, reflect);
    float s = y * displace * divider;
    gl_FragColor = brelvoxSample((uv - c) * (1.0 + s * s * s) + c);
}
