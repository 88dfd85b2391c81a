#pragma once
// Shared drawing surface of the asset generator. Every generator registers itself
// with ART_GENERATOR and writes files below the output folder through image(); every
// file written so is listed in the folder's manifest, which the game checks at start.
#include <cairo.h>
#include <functional>
#include <string>

namespace art {

using Draw = std::function<void(cairo_t* cr, double w, double h)>;

enum class Variants {
  All,        // plain file plus "@2x" and "@4x" variants
  PlainOnly,  // plain file only (pictures that are always scaled anyway, like jewels)
  UpTo2x,     // plain file and "@2x": pictures whose plain file is already tablet-sized
};

// path: relative to the resources folder, e.g. "images/default/btn_pause_45x48_2x.png".
// w, h: size in content units (pixels of the plain file). The draw callback works in
// content units; the canvas is already scaled for the variant being written.
// ".png" files keep alpha; ".jpg" files are flattened on black.
void image(const std::string& path, double w, double h, const Draw& draw, Variants variants = Variants::All);

// An image at an exact pixel size with no variants.
void imagePx(const std::string& path, int pw, int ph, const Draw& draw);

// Writes raw bytes (data tables) below the output folder.
void writeFile(const std::string& path, const std::string& bytes);
// Writes a file the generator works from and removes again (not one of the game's).
void writeScratchFile(const std::string& path, const std::string& bytes);
// Counts a file below the output folder that another program wrote as one of the
// game's, or, when it was not written, as a failure of the run.
void madeFile(const std::string& path, bool written);

const std::string& outDir();
std::string fullPath(const std::string& relative);

struct Registrar {
  Registrar(const char* name, void (*fn)());
};

}  // namespace art

#define ART_GENERATOR(fn)                              \
  static void fn();                                    \
  static const art::Registrar fn##_registrar(#fn, fn); \
  static void fn()
