in vec3 vColor;
in vec3 vDir;
uniform sampler2D uClouds;
uniform vec2 uCloudDrift;
uniform float uCloudCover;  // 0: a clear sky
out vec4 outColor;
void main() {
  vec3 c = vColor;
#if defined(CLOUDS)
  vec3 d = normalize(vDir);
  if (d.y > 0.0) {
    // The cloud layer as a plane high above, thinning out towards the horizon.
    vec2 uv = d.xz / (d.y + 0.08) * 0.09 + uCloudDrift;
    float n = texture(uClouds, uv).r;
    float cover = smoothstep(1.0 - uCloudCover, 1.05 - uCloudCover * 0.6, n) * smoothstep(0.0, 0.18, d.y);
    vec3 lit = mix(vec3(0.62, 0.66, 0.72), vec3(1.0, 0.98, 0.95), clamp(n * 1.4 - 0.3, 0.0, 1.0));
    c = mix(c, lit * (0.85 + 0.25 * max(dot(d, uSunDir), 0.0)), cover * 0.9);
  }
#endif
  outColor = vec4(toScreen(c), 1.0);
}
