#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float o = intensity * intensity / 64.0;
    float base = 0.9 - 0.5 * parameter;
    float thr = base * base * base * base / 10.0;
    vec3 luma = vec3(0.299, 0.587, 0.114);
    float g00 = dot(brelvoxSample(uv + vec2(-o, -o)).rgb, luma);
    float g10 = dot(brelvoxSample(uv + vec2(0.0, -o)).rgb, luma);
    float g20 = dot(brelvoxSample(uv + vec2(o, -o)).rgb, luma);
    float g01 = dot(brelvoxSample(uv + vec2(-o, 0.0)).rgb, luma);
    float g21 = dot(brelvoxSample(uv + vec2(o, 0.0)).rgb, luma);
    float g02 = dot(brelvoxSample(uv + vec2(-o, o)).rgb, luma);
    float g12 = dot(brelvoxSample(uv + vec2(0.0, o)).rgb, luma);
    float g22 = dot(brelvoxSample(uv + vec2(o, o)).rgb, luma);
    float sx = -g00 - 2.0 * g10 - g20 + g02 + 2.0 * g12 + g22;
    float sy = -g00 + g20 - 2.0 * g01 + 2.0 * g21 - g02 + g22;
    float s = sx * sx + sy * sy;
    float edge = s < thr ? 0.0 : s / (150.0 * thr);
    vec4 plain = brelvoxSample(uv);
    gl_FragColor = edge > 0.0 ? vec4(mix(plain.rgb, brelvoxHsv(audioEnergy), edge), 1.0) : plain;
}
