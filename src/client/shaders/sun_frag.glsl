in vec2 vLocal;
out vec4 outColor;
void main() {
  // The square spans 8 degrees each way from the sun; the disc is where the angle is small.
  float s = cos(length(vLocal) * 0.1396);
  outColor = vec4(toScreen(uSunColor) * pow(max(s, 0.0), 1800.0) * 1.5, 1.0);
}
