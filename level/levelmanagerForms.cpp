// The level manager's hooks into the forms: the skin-colour menus and the power-up
// rotation. The level calls them when the mission starts; the forms fill them in.
#include "level/levelmanager.h"

void levelmanager::colormenustart() {}

void levelmanager::powerupchk() {}
