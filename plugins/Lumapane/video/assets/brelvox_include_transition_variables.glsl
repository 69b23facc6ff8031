// brelvox_include_transition_variables: the master mix's inputs and parameters, and the
// left and right pictures of the crossfader. The routes are compile-time constants of each
// variant: routeA and routeC are 0 (left) or 1 (through), routeB and routeD 2 (right) or 1.
#pragma include("brelvox_include_pixel_functions.glsl");
uniform sampler2D textureA;
uniform sampler2D textureB;
uniform sampler2D textureC;
uniform sampler2D textureD;
uniform float progress;
uniform float alphaA;
uniform float alphaB;
uniform float alphaC;
uniform float alphaD;
uniform float alphaM;
uniform float blendModeA;
uniform float blendModeB;
uniform float blendModeC;
uniform float blendModeD;
uniform vec3 textureRatioA;
uniform vec3 textureRatioB;
uniform vec3 textureRatioC;
uniform vec3 textureRatioD;

#define BRELVOX_SIDES (routeA == 0 || routeC == 0 || routeB == 2 || routeD == 2)
#define BRELVOX_THROUGH (routeA == 1 || routeC == 1 || routeB == 1 || routeD == 1)

vec4 brelvoxInputA(vec2 uv) { return brelvoxRatioSample(textureA, uv, alphaA, textureRatioA); }
vec4 brelvoxInputB(vec2 uv) { return brelvoxRatioSample(textureB, uv, alphaB, textureRatioB); }
vec4 brelvoxInputC(vec2 uv) { return brelvoxRatioSample(textureC, uv, alphaC, textureRatioC); }
vec4 brelvoxInputD(vec2 uv) { return brelvoxRatioSample(textureD, uv, alphaD, textureRatioD); }

// Two inputs on one side: the sampler covers the deck by its alpha, or is screen-blended by
// its share of the two alphas.
vec4 brelvoxSide(vec4 deck, vec4 sampler, float deckAlpha, float samplerAlpha, float samplerMode)
{
    if (sampler.a == 0.0)
        return deck;
    if (samplerMode == 0.0)
        return mix(deck, sampler, sampler.a);
    return brelvoxScreen(deck, sampler, samplerAlpha / max(deckAlpha + samplerAlpha, 0.001));
}

vec4 brelvoxLeft(vec2 uv)
{
#if routeA == 0 && routeC == 0
    return brelvoxSide(brelvoxInputA(uv), brelvoxInputC(uv), alphaA, alphaC, blendModeC);
#elif routeA == 0
    return brelvoxInputA(uv);
#elif routeC == 0
    return brelvoxInputC(uv);
#else
    return vec4(0.0);
#endif
}

vec4 brelvoxRight(vec2 uv)
{
#if routeB == 2 && routeD == 2
    return brelvoxSide(brelvoxInputB(uv), brelvoxInputD(uv), alphaB, alphaD, blendModeD);
#elif routeB == 2
    return brelvoxInputB(uv);
#elif routeD == 2
    return brelvoxInputD(uv);
#else
    return vec4(0.0);
#endif
}
