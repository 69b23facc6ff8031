#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
uniform float time;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    vec4 p = brelvoxSample(uv);
    float d = (0.003 + parameter) * 3.0 / 500.0;
    vec3 col = vec3(brelvoxSample(vec2(uv.x + d, uv.y)).r, p.g, brelvoxSample(vec2(uv.x - d, uv.y)).b);
    col = clamp(0.5 * col + 0.6 * col * col, 0.0, 1.0);
    vec3 col2 = col * (0.5 + 16.0 * audioEnergy * uv.x * uv.y * (1.0 - uv.x) * (1.0 - uv.y));
    col = mix(col, col2, 2.0 * audioEnergy);
    col *= vec3(0.8, 1.0, 0.7);
    col *= 0.9 + 0.1 * sin(10.0 * time + 1000.0 * uv.y);
    col *= 0.97 + 0.03 * sin(110.0 * time);
    gl_FragColor = mix(p, vec4(col, p.a), intensity);
}
