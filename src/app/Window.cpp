#include "app/Window.h"

namespace app {

// The window arrives with the client; until then every run is headless.
bool windowAvailable() {
  return false;
}
int runWindow(const Options&) {
  return 1;
}

}  // namespace app
