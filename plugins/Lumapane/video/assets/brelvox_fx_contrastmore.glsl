#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    vec4 s = brelvoxSample(uv);
    vec3 l = s.rgb * (1.0 + audioEnergy * intensity);
    float y = dot(l, vec3(0.2125, 0.7154, 0.0721));
    gl_FragColor = vec4(mix(vec3(0.5), mix(vec3(y), l, 1.0 - intensity), 1.0 + 5.0 * parameter), s.a);
}
