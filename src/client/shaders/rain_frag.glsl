in float vAlong;
in float vFade;
uniform vec4 uRainColor;  // sRGB, alpha at the streak's head
out vec4 outColor;
void main() {
  outColor = vec4(uRainColor.rgb, uRainColor.a * vFade * (1.0 - vAlong * 0.7));
}
