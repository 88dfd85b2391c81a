#pragma once
// The game clock. It advances by one fixed step per frame, so a run driven by the
// same inputs gives the same frames, bit for bit.
namespace platform {

class Renderer;

double nowMs();             // ms since start, on the game clock
Renderer* currentRenderer();

}  // namespace platform
