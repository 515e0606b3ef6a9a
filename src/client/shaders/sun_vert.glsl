// The sun's disc: a square around the sun's place on the screen, added to the sky behind everything.
uniform vec2 uSunCentre;  // on the screen, -1..1
uniform vec2 uSunHalf;    // half the square's size on the screen
out vec2 vLocal;
void main() {
  int corner = gl_VertexID;
  vec2 c = vec2((corner == 1 || corner == 2 || corner == 4) ? 1.0 : -1.0,
                (corner == 2 || corner == 4 || corner == 5) ? 1.0 : -1.0);
  vLocal = c;
  gl_Position = vec4(uSunCentre + c * uSunHalf, 1.0, 1.0);
}
