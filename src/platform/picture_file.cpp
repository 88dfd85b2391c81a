/*
 * Accepts a picture in stages: a bounded read, the sides from the file's own header, then a full
 * decode that must give the same sides. Reading the header first turns down an oversized picture
 * before memory is spent on its pixels. The bytes handed back are the ones that were decoded, so a
 * later change to the file cannot affect them.
 */
#include "platform/picture_file.h"

#include <SDL_image.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/files.h"

namespace platform {

namespace {

struct Sides {
  std::uint32_t w = 0, h = 0;
};

// The caller makes sure that at + bytes lies within d. The cast keeps bytes from 0x80 up from
// turning negative: 0x01 0x90 gives 400.
std::uint32_t bigEndian(const std::string& d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(d[at + static_cast<std::size_t>(i)]);
  return v;
}

std::optional<Sides> pngSides(const std::string& d) {
  static const std::string sig("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes cover the signature (8), the chunk length (4), "IHDR" (4), and the width and height
  // (4 each).
  if (d.size() < 24 || d.compare(0, 8, sig) != 0 || d.compare(12, 4, "IHDR") != 0) return std::nullopt;
  return Sides{bigEndian(d, 16, 4), bigEndian(d, 20, 4)};
}

// The frame header (SOFn) gives the sides; the segments before it are skipped by length.
std::optional<Sides> jpegSides(const std::string& d) {
  if (d.size() < 4 || static_cast<unsigned char>(d[0]) != 0xFF || static_cast<unsigned char>(d[1]) != 0xD8)
    return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= d.size()) {
    if (static_cast<unsigned char>(d[at]) != 0xFF) return std::nullopt;
    unsigned marker = static_cast<unsigned char>(d[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone; reading a length after one would take bytes of the next segment.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    std::uint32_t length = bigEndian(d, at + 2, 2);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie in the same range but do not start a frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > d.size()) return std::nullopt;
      // Marker, length and one precision byte come first, then the height before the width.
      return Sides{bigEndian(d, at + 7, 2), bigEndian(d, at + 5, 2)};
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next marker at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

// The decoded picture (the caller frees it) when the file is an acceptable one, with the
// bytes it was decoded from; nothing otherwise.
SDL_Surface* decodeAcceptablePicture(const std::string& path, const PictureLimits& limits, PictureKind kind,
                                     std::string& bytes) {
  FileRead f = readRegularFile(path, limits.maxBytes, false);
  if (f.status != FileRead::Status::Read) return nullptr;
  const std::string& d = f.text;
  const char* type = nullptr;
  std::optional<Sides> sides;
  // The type comes from the bytes, not the file name, and picks the decoder below.
  if ((sides = jpegSides(d))) type = "JPG";
  else if (kind == PictureKind::JpegOrPng && (sides = pngSides(d))) type = "PNG";
  if (!type || sides->w == 0 || sides->h == 0 || sides->w > static_cast<std::uint32_t>(limits.maxSide) ||
      sides->h > static_cast<std::uint32_t>(limits.maxSide))
    return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(d.data(), static_cast<int>(d.size()));
  if (!rw) return nullptr;
  // The 1 makes SDL_image close rw, also when decoding fails.
  SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type);
  if (!s) return nullptr;
  if (s->w != static_cast<int>(sides->w) || s->h != static_cast<int>(sides->h)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  // Moved only now, because d and rw read from f.text until the decode is over; on failure bytes
  // stays untouched.
  bytes = std::move(f.text);
  return s;
}

}  // namespace

std::optional<std::string> readAcceptablePicture(const std::string& path, const PictureLimits& limits,
                                                 PictureKind kind) {
  std::string bytes;
  SDL_Surface* s = decodeAcceptablePicture(path, limits, kind, bytes);
  if (!s) return std::nullopt;
  // The pixels were needed only as proof that the file decodes.
  SDL_FreeSurface(s);
  return bytes;
}

SDL_Surface* loadAcceptablePicture(const std::string& path, const PictureLimits& limits) {
  std::string bytes;
  return decodeAcceptablePicture(path, limits, PictureKind::JpegOrPng, bytes);
}

// Reads and decodes the whole file, so it costs as much as loading the picture.
bool isAcceptablePictureFile(const std::string& path, const PictureLimits& limits) {
  return readAcceptablePicture(path, limits).has_value();
}

}  // namespace platform
