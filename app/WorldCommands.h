#pragma once

/// The console commands that look at the world, for scripts, the level bot's tests and the
/// overlay's prompt:
///
///   where PATH                      the object's world position and facing: "x y z yaw"
///                                   (metres; yaw in degrees about y, 0 along +z)
///   expect-near PATH X Y Z RADIUS   the object stands within RADIUS metres of (X, Y, Z)
///   print PATH COMPONENT FIELD      any reflected field of the component, as JSON
///                                   (PATH `*`: the first active COMPONENT)
///   wait-until PATH true|false SECONDS
///                                   (scripts) waits until the object is active in the scene
///                                   (or not, or missing), at most SECONDS counted as `wait`
///                                   counts them; the next line checks what came of it
///
/// Safe to call more than once.
void registerWorldConsoleCommands();
