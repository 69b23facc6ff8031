#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float r = 0.025 * parameter * audioEnergy + 0.025;
    vec4 plain = brelvoxSample(uv);
    vec4 blur = plain;
    blur += brelvoxSample(uv + r * vec2(-0.326212, -0.405805));
    blur += brelvoxSample(uv + r * vec2(-0.840144, -0.073580));
    blur += brelvoxSample(uv + r * vec2(-0.695914, 0.457137));
    blur += brelvoxSample(uv + r * vec2(-0.203345, 0.620716));
    blur += brelvoxSample(uv + r * vec2(0.962340, -0.194983));
    blur += brelvoxSample(uv + r * vec2(0.473434, -0.480026));
    if (parameter > 0.0) blur += brelvoxSample(uv + r * vec2(0.519456, 0.767022));
    if (parameter > 0.16) blur += brelvoxSample(uv + r * vec2(0.185461, -0.893124));
    if (parameter > 0.33) blur += brelvoxSample(uv + r * vec2(0.507431, 0.064425));
    if (parameter > 0.5) blur += brelvoxSample(uv + r * vec2(0.896420, 0.412458));
    if (parameter > 0.66) blur += brelvoxSample(uv + r * vec2(-0.321940, -0.932615));
    if (parameter > 0.83) blur += brelvoxSample(uv + r * vec2(-0.791559, -0.597705));
    blur /= 13.0;
    gl_FragColor = blur * (intensity + 1.5 * intensity * audioEnergy) + plain;
}
