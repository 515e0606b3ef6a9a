// Every solid thing: a mesh's vertices (colour, paint slot, glow, gloss, facade style) placed by its
// instance (model matrix and two paint colours). Static batches are already in world space and give
// the identity and white as their instance.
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
#if defined(SHADOW_MAP)
uniform mat4 uLightViewProj;
uniform float uShadowOffset;  // metres along the normal, against self-shadowing
out vec3 vShadow;
#endif
out vec3 vRel;
out vec3 vNormal;
out vec4 vColor;    // linear, alpha
out vec3 vSurface;  // glow, gloss, facade style
#if defined(FACADE)
out vec3 vWorld;
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vRel = world.xyz - uCameraPos;
  vec3 n = normalize(mat3(model) * aNormal);
  vNormal = n;
  vec3 tint = aSurface.x > 0.75 ? iColorA.rgb : (aSurface.x > 0.25 ? iColorB.rgb : vec3(1.0));
  float alpha = aColor.a * (aSurface.x > 0.75 ? iColorA.a : 1.0);
  vColor = vec4(toLinear(aColor.rgb * tint), alpha);
  vSurface = vec3(max(aSurface.y, iColorB.w), aSurface.z, aSurface.w * 255.0);
#if defined(FACADE)
  vWorld = world.xyz;
#endif
#if defined(SHADOW_MAP)
  vec4 s = uLightViewProj * vec4(world.xyz + n * uShadowOffset, 1.0);
  vShadow = s.xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
#endif
