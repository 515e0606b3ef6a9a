// Every solid thing: a mesh's vertices (colour, paint slot, glow, gloss, facade style) placed by its
// instance (model matrix and two paint colours). Static batches are already in world space and give
// the identity and white as their instance.
//
// Lit at the vertices: a software renderer pays for every instruction of the fragment shader at every
// pixel, so all that varies slowly over a face (the sun's and the sky's light, the highlight, the fog's
// colour) is worked out here and only blended across it; the pixels add the shadow, the fog's amount
// and, on facades, the windows.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;    // sRGB
layout(location = 3) in vec4 aSurface;  // paint slot (1 first colour, 0.5 second), glow, gloss, facade
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColorA;  // sRGB, alpha
layout(location = 9) in vec4 iColorB;  // sRGB; w: glow of the whole instance
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
#if defined(DEPTH_ONLY)
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
#else
uniform vec3 uSkyAmbient;     // linear
uniform vec3 uGroundAmbient;  // linear
// The weather and the hour: how bright glowing surfaces are, and how wet the ground is (0 dry).
uniform float uEmissive;
uniform float uWet;
#if defined(HEADLIGHTS)
uniform mat4 uHeadlight;  // world to the taxi's nose: x right, y up, z ahead, in metres
out vec3 vLamp;
out vec3 vLampNormal;
#endif
#if defined(SHADOW_MAP)
uniform mat4 uLightViewProj;
uniform float uShadowOffset;  // metres along the normal, against self-shadowing
out vec3 vShadow;
#endif
out vec3 vRel;
out vec3 vFogColor;  // linear
out float vAlpha;
#if defined(FACADE) || defined(WATER)
// The surface's own colour and the light falling on it, apart: the pixels change the colour.
out vec3 vAlbedo;    // linear
out vec3 vAmbient;   // light from the sky and the ground, and the glow
out vec3 vSunLight;  // light from the sun where it is not shadowed
out vec3 vNormal;
out float vGloss;
#if defined(FACADE)
out vec3 vWorld;
flat out float vStyle;
#endif
#else
out vec3 vBase;  // what the surface shows in shadow
out vec3 vSun;   // what the sun adds where it is not shadowed
#if defined(HEADLIGHTS)
out vec3 vLampAlbedo;  // what the headlights light: the colour where it does not glow
#endif
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vRel = world.xyz - uCameraPos;
  vec3 dir = normalize(vRel);
  vec3 n = normalize(mat3(model) * aNormal);
  if (dot(n, dir) > 0.0) n = -n;  // a one-sided shape seen from behind
  vec3 tint = aSurface.x > 0.75 ? iColorA.rgb : (aSurface.x > 0.25 ? iColorB.rgb : vec3(1.0));
  // The colours were chosen for the screen's 2.2; the pixels' gamma of 2 shows them a shade deeper.
  vec3 albedo = pow(aColor.rgb * tint, vec3(2.2));
  float glow = max(aSurface.y, iColorB.w);
  float gloss = aSurface.z;
  float lambert = max(dot(n, uSunDir), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  // A glowing surface shows its own colour whatever the light: mix(lit, albedo * 1.15, glow).
  vec3 amb = ambient * (1.0 - glow) + vec3(1.15 * uEmissive * glow);
  vec3 sunLight = uSunColor * (lambert * (1.0 - glow));
  float spec = pow(max(dot(n, normalize(uSunDir - dir)), 0.0), 6.0 + 90.0 * gloss) * gloss *
               step(1e-4, lambert) * 0.5;
  vFogColor = skyColor(dir);
#if defined(HEADLIGHTS)
  // Affine, so blending it across a face is exact: the pixels only measure the beams.
  vLamp = (uHeadlight * world).xyz;
  vLampNormal = mat3(uHeadlight) * n;
#endif
#if defined(FACADE) || defined(WATER)
  vAlbedo = albedo;
  vAmbient = amb;
  vSunLight = sunLight;
  vNormal = n;
  vGloss = gloss;
#if defined(FACADE)
  vWorld = world.xyz;
  vStyle = aSurface.w * 255.0;
#endif
#else
  // A wet ground mirrors the sky: darker, with the sky's colour at a glancing look (a fifth power of
  // the grazing, as products).
  float wet = uWet * clamp(n.y * 5.0 - 4.0, 0.0, 1.0) * (1.0 - glow);
  albedo *= 1.0 - 0.4 * wet;
  float graze = 1.0 - max(dot(n, -dir), 0.0);
  float g2 = graze * graze;
  vec3 sheen = skyColor(reflect(dir, n)) * ((0.04 + 0.7 * g2 * g2 * graze) * wet);
  vBase = albedo * amb + sheen;
  vSun = albedo * sunLight + uSunColor * (spec * (1.0 - glow) * (1.0 + 2.0 * wet));
#if defined(HEADLIGHTS)
  vLampAlbedo = albedo * (1.0 - glow);
#endif
#endif
  vAlpha = aColor.a * (aSurface.x > 0.75 ? iColorA.a : 1.0);
#if defined(SHADOW_MAP)
  vec4 s = uLightViewProj * vec4(world.xyz + n * uShadowOffset, 1.0);
  vShadow = s.xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
#endif
