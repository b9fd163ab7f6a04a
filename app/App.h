#pragma once
#include <filesystem>
#include <string>

#include "app/AppOptions.h"

/// Starts the game as the options say and runs the frame loop until the end of the run:
/// --frames or --seconds reached, the script ended, `quit`, the window closed or SIGINT/SIGTERM.
/// Each frame: the platform's events, world.tick, the console's step, the platform's end of
/// frame (present). The store is flushed at the end of every frame and at exit.
/// Returns the exit status: 0 clean run, 1 failed script or startup, 2 bad usage.
int runApp(const AppOptions& options);

/// The first `content/build.json` found walking up from the executable's folder, else the
/// current folder's `content/`.
std::filesystem::path findContentDir();
/// The per-user data folder (SDL_GetPrefPath, which honours XDG_DATA_HOME); empty with
/// `error` set when there is none.
std::filesystem::path defaultDataDir(std::string& error);
