#include "menus/MainMenu.h"

void MainMenu::describe(engine::ClassBuilder<MainMenu>& c) {}
