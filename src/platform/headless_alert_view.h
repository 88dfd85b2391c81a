#pragma once
// How a headless run shows the oldest alert waiting for an answer, so that a
// screenshot shows what a player would see: the screen dimmed under a box with the
// alert's title, message and buttons (numbered as a script's "alert N" presses them).
namespace platform {

class Renderer;
struct Alert;

void drawHeadlessAlert(Renderer& renderer, const Alert& alert);

}  // namespace platform
