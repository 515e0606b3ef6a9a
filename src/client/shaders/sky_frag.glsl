in vec3 vColor;
in vec3 vDir;
in vec2 vCloudUv;
in float vCloudFade;
uniform sampler2D uClouds;
uniform float uCloudCover;  // 0: a clear sky
uniform vec3 uCloudShade;   // the clouds' light: 1 in the midday sun
out vec4 outColor;
void main() {
  vec3 c = vColor;
#if defined(CLOUDS)
  float n = texture(uClouds, vCloudUv).r;
  float cover = clamp((n - (1.0 - uCloudCover)) / (0.05 + uCloudCover * 0.4), 0.0, 1.0) * vCloudFade;
  vec3 lit = mix(vec3(0.62, 0.66, 0.72), vec3(1.0, 0.98, 0.95), clamp(n * 1.4 - 0.3, 0.0, 1.0));
  c = mix(c, lit * uCloudShade * (0.85 + 0.25 * max(dot(vDir, uSunDir), 0.0)), cover * 0.9);
#endif
  outColor = vec4(toScreen(c), 1.0);
}
