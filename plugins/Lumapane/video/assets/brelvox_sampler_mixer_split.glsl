#version 120
#pragma include("brelvox_include_pixel_functions.glsl");
// How much of a pixel the chroma key lets through: 0 near the key colour, 1 far from it,
// measured on the two colour-difference components only (brightness does not count).
vec2 brelvoxChroma(vec3 c)
{
    return vec2(-0.1687 * c.r - 0.3313 * c.g + 0.5 * c.b + 0.5, 0.5 * c.r - 0.4187 * c.g - 0.0813 * c.b + 0.5);
}

float brelvoxKey(vec3 colour, vec3 key, float inner, float outer)
{
    float d = distance(brelvoxChroma(colour), brelvoxChroma(key));
    if (d < inner)
        return 0.0;
    if (d < outer)
        return (d - inner) / (outer - inner);
    return 1.0;
}

uniform sampler2D textureA;
uniform float alphaA;
uniform vec3 textureRatioA;
uniform vec3 samplerKeyA;
uniform float samplerKeyAIsActive;
uniform float samplerKeyAToleranceParam1;
uniform float samplerKeyAToleranceParam2;

vec4 brelvoxPadA(vec2 x)
{
    vec2 q = (x - vec2(0.5)) * textureRatioA.xy + vec2(0.5);
    if (q.x <= 0.001 || q.y <= 0.001 || q.x >= 0.999 || q.y >= 0.999)
        return vec4(0.0);
    vec4 s = texture2D(textureA, q);
    float a = alphaA;
    if (samplerKeyAIsActive == 1.0)
        a *= brelvoxKey(s.rgb, samplerKeyA, samplerKeyAToleranceParam1, samplerKeyAToleranceParam2);
    return s * a;
}

uniform sampler2D textureB;
uniform float alphaB;
uniform vec3 textureRatioB;
uniform vec3 samplerKeyB;
uniform float samplerKeyBIsActive;
uniform float samplerKeyBToleranceParam1;
uniform float samplerKeyBToleranceParam2;

vec4 brelvoxPadB(vec2 x)
{
    vec2 q = (x - vec2(0.5)) * textureRatioB.xy + vec2(0.5);
    if (q.x <= 0.001 || q.y <= 0.001 || q.x >= 0.999 || q.y >= 0.999)
        return vec4(0.0);
    vec4 s = texture2D(textureB, q);
    float a = alphaB;
    if (samplerKeyBIsActive == 1.0)
        a *= brelvoxKey(s.rgb, samplerKeyB, samplerKeyBToleranceParam1, samplerKeyBToleranceParam2);
    return s * a;
}

uniform sampler2D textureC;
uniform float alphaC;
uniform vec3 textureRatioC;
uniform vec3 samplerKeyC;
uniform float samplerKeyCIsActive;
uniform float samplerKeyCToleranceParam1;
uniform float samplerKeyCToleranceParam2;

vec4 brelvoxPadC(vec2 x)
{
    vec2 q = (x - vec2(0.5)) * textureRatioC.xy + vec2(0.5);
    if (q.x <= 0.001 || q.y <= 0.001 || q.x >= 0.999 || q.y >= 0.999)
        return vec4(0.0);
    vec4 s = texture2D(textureC, q);
    float a = alphaC;
    if (samplerKeyCIsActive == 1.0)
        a *= brelvoxKey(s.rgb, samplerKeyC, samplerKeyCToleranceParam1, samplerKeyCToleranceParam2);
    return s * a;
}

uniform sampler2D textureD;
uniform float alphaD;
uniform vec3 textureRatioD;
uniform vec3 samplerKeyD;
uniform float samplerKeyDIsActive;
uniform float samplerKeyDToleranceParam1;
uniform float samplerKeyDToleranceParam2;

vec4 brelvoxPadD(vec2 x)
{
    vec2 q = (x - vec2(0.5)) * textureRatioD.xy + vec2(0.5);
    if (q.x <= 0.001 || q.y <= 0.001 || q.x >= 0.999 || q.y >= 0.999)
        return vec4(0.0);
    vec4 s = texture2D(textureD, q);
    float a = alphaD;
    if (samplerKeyDIsActive == 1.0)
        a *= brelvoxKey(s.rgb, samplerKeyD, samplerKeyDToleranceParam1, samplerKeyDToleranceParam2);
    return s * a;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    bool leftHalf = uv.x <= 0.5, rightHalf = uv.x >= 0.5, topHalf = uv.y <= 0.5, bottomHalf = uv.y >= 0.5;
    vec4 result = vec4(0.0);
    if (leftHalf && topHalf)
        result += brelvoxPadA(2.0 * uv);
    if (rightHalf && topHalf)
        result += brelvoxPadB(2.0 * uv + vec2(-1.0, 0.0));
    if (leftHalf && bottomHalf)
        result += brelvoxPadC(2.0 * uv + vec2(0.0, -1.0));
    if (rightHalf && bottomHalf)
        result += brelvoxPadD(2.0 * uv + vec2(-1.0, -1.0));
    gl_FragColor = result;
}
