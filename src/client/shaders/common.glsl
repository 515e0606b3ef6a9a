// Shared by every program: the sky's colour in a direction and the move between linear light and the
// screen's sRGB. Lighting is worked out in linear light; every program writes sRGB. The move is taken
// with a gamma of 2 (a square and a square root) rather than 2.2: on a software renderer a pow is a
// logarithm and an exponential per channel and pixel, and the eye cannot tell them apart.
uniform vec3 uSunDir;
uniform vec3 uSunColor;  // linear
uniform vec3 uZenith;    // linear
uniform vec3 uHorizon;   // linear
uniform vec3 uGround;    // linear
vec3 toLinear(vec3 c) {
  return c * c;
}
vec3 toScreen(vec3 c) {
  return sqrt(max(c, vec3(0.0)));
}
// The sky's colour in direction d, without the sun's disc: a gradient from the horizon to the zenith,
// a haze below the horizon, brighter towards the sun. Only products and a square root: this runs for
// every fogged pixel on a software renderer.
vec3 skyColor(vec3 d) {
  float up = clamp(d.y, 0.0, 1.0);
  vec3 c = mix(uHorizon, uZenith, sqrt(up));
  c = mix(c, uGround, clamp(-d.y * 5.0, 0.0, 1.0));
  float s = max(dot(d, uSunDir), 0.0);
  float s2 = s * s;
  return c + uSunColor * (s2 * s2 * s2 * 0.22);
}
