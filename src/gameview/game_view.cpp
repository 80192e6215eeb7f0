// Refresh-game: load the game address again, whatever the pane shows.
#include "gameview/game_view.h"

namespace pelk {

void navigateGame(RuntimePort& rt) { rt.setBrowserAddress(kGameAddress); }

}  // namespace pelk
