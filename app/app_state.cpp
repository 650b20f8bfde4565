// The one instance of the program's process-wide values.
#include "app/app_state.h"

namespace vorlax {

AppState& App() {
  static AppState state;
  return state;
}

}  // namespace vorlax
