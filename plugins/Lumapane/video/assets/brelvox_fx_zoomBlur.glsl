#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    vec2 step = (c - uv) * intensity * audioEnergy;
    float n = 1.0 + 29.0 * parameter;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int t = 0; t <= 30; ++t)
    {
        if (float(t) > n)
            break;
        float f = float(t) / n;
        float weight = -4.0 * f;
        vec4 s = brelvoxSample(uv + step * f);
        s.rgb *= s.a;
        sum += s * weight;
        total += weight;
    }
    vec4 result = sum / (total + 0.00001);
    result.rgb /= result.a + 0.00001;
    gl_FragColor = result;
}
