/*
 * Encodes a surface through SDL_image into a string instead of a file. encodeForFile() sets up an
 * SDL stream whose data1 points at a local string; the encoder writes through append(), may ask
 * for the position through seek(), and closes the stream when done.
 */
#include "platform/encoded_picture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

namespace {

// An SDL stream that appends everything written to a string.
std::string& sinkOf(SDL_RWops* rw) { return *static_cast<std::string*>(rw->hidden.unknown.data1); }

size_t SDLCALL append(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  sinkOf(rw).append(static_cast<const char*>(data), size * count);
  // SDL counts objects here, not bytes, so returning count reports a full write.
  return count;
}

// Only asking where the end is can be answered: the encoders write straight through.
Sint64 SDLCALL seek(SDL_RWops* rw, Sint64 offset, int whence) {
  const auto end = static_cast<Sint64>(sinkOf(rw).size());
  if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return end;
  if (whence == RW_SEEK_SET && offset == end) return end;
  return SDL_SetError("cannot seek in a picture being encoded");
}

Sint64 SDLCALL size(SDL_RWops* rw) { return static_cast<Sint64>(sinkOf(rw).size()); }

size_t SDLCALL noRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int SDLCALL close(SDL_RWops* rw) {
  // Frees the stream alone; the string belongs to encodeForFile() and is still read after this.
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

std::optional<std::string> encodeForFile(SDL_Surface* surface, const std::string& path) {
  if (!surface) return std::nullopt;
  std::string bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return std::nullopt;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = size;
  rw->seek = seek;
  rw->read = noRead;
  rw->write = append;
  rw->close = close;
  const bool jpg = path.ends_with(".jpg") || path.ends_with(".jpeg");
  // The 1 makes SDL_image close the stream, so rw must not be used or freed after this line.
  int rc = jpg ? IMG_SaveJPG_RW(surface, rw, 1, 90) : IMG_SavePNG_RW(surface, rw, 1);
  if (rc != 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace platform
