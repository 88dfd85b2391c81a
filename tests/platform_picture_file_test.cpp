// Picture files from outside: only whole JPEG and PNG pictures within the size limits
// are taken, and a header that announces a huge picture is refused on its word.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_game_server.h"
#include "platform/picture_file.h"
#include "test_support.h"

namespace {

using pellimar_test::TempDir;

// Pictures are made in memory, some are spoiled, and each is written to a temporary directory and
// offered to isAcceptablePictureFile. encoded gives real PNG or BMP bytes and fakeProfileJpeg the
// JPEG ones; the two announcing helpers overwrite only the sides in a header, so the announced
// size and the data disagree. A helper that fails returns an empty string, which the table test
// catches before it counts a refusal.
SDL_Surface* filled(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 120, 200, 255));
  return s;
}

std::string encoded(int w, int h, bool png) {
  SDL_Surface* s = filled(w, h);
  std::string out;
  // Room for the raw pixels plus 4096 bytes of headers. The memory stream cannot grow, so a
  // picture that did not fit would fail to save and come back empty.
  std::vector<unsigned char> buf(static_cast<size_t>(w * h * 4 + 4096));
  SDL_RWops* rw = s ? SDL_RWFromMem(buf.data(), static_cast<int>(buf.size())) : nullptr;
  if (rw) {
    int rc = png ? IMG_SavePNG_RW(s, rw, 0) : SDL_SaveBMP_RW(s, rw, 0);
    // The position after saving is the encoded length, so it has to be read before the stream is
    // closed.
    if (rc == 0) out.assign(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
  }
  if (s) SDL_FreeSurface(s);
  return out;
}

void putBigEndian(std::string& d, size_t at, unsigned v, int bytes) {
  // Fills from the last byte to the first, lowest bits first: 20000 is 0x4E20 and becomes 00 00 4E
  // 20 in 4 bytes.
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) d[at + static_cast<size_t>(i)] = static_cast<char>(v & 0xff);
}

// The PNG with other sides written into its header.
std::string pngAnnouncing(unsigned w, unsigned h) {
  std::string d = encoded(8, 8, true);
  if (d.size() < 24) return {};
  // The 8-byte signature and the first chunk's length and type, 4 bytes each, put the width at 16
  // and the height at 20.
  putBigEndian(d, 16, w, 4);
  putBigEndian(d, 20, h, 4);
  return d;
}

// The JPEG with other sides written into its frame header.
std::string jpegAnnouncing(unsigned w, unsigned h) {
  std::string d = pellimar_test::fakeProfileJpeg(16, 16, 0x3a7bd5);
  size_t sof = d.find("\xFF\xC0", 2);
  // The 16 x 16 the encoder wrote must be there: else this is not the frame header.
  if (sof == std::string::npos || sof + 9 > d.size() || d.compare(sof + 5, 4, std::string("\0\x10\0\x10", 4)) != 0)
    return {};
  // After the 2-byte marker come 2 bytes of length and 1 of precision, and JPEG stores the height
  // before the width.
  putBigEndian(d, sof + 5, h, 2);
  putBigEndian(d, sof + 7, w, 2);
  return d;
}

TEST(PlatformPictureFile, OnlyWholeJpegAndPngWithinTheLimitsAreTaken) {
  const platform::PictureLimits limits{64 * 1024, 64};
  const std::string png = encoded(64, 32, true);
  ASSERT_GT(png.size(), 24u);
  struct Case {
    const char* name;
    std::string bytes;
    bool taken;
  } cases[] = {
      {"PNG at the largest side", png, true},
      {"JPEG", pellimar_test::fakeProfileJpeg(40, 40, 0x3a7bd5), true},
      {"PNG one pixel too wide", encoded(65, 10, true), false},
      {"JPEG one pixel too wide", pellimar_test::fakeProfileJpeg(65, 10, 0x3a7bd5), false},
      {"JPEG one pixel too tall", pellimar_test::fakeProfileJpeg(10, 65, 0x3a7bd5), false},
      {"PNG header announcing a huge picture", pngAnnouncing(20000, 20000), false},
      {"JPEG header announcing a huge picture", jpegAnnouncing(4000, 4000), false},
      {"PNG header announcing no width", pngAnnouncing(0, 8), false},
      {"PNG cut short after its header", png.substr(0, 40), false},
      {"BMP", encoded(8, 8, false), false},
      {"text", "<html><body>not found</body></html>", false},
      {"empty", "", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) != "empty") {
      ASSERT_FALSE(c.bytes.empty());
    }
    std::string path = dir.file("picture");
    pellimar_test::writeFile(path, c.bytes);
    EXPECT_EQ(platform::isAcceptablePictureFile(path, limits), c.taken);
    // Read as taken, byte for byte; asked for a JPEG only, a PNG is refused.
    auto read = platform::readAcceptablePicture(path, limits, platform::PictureKind::Jpeg);
    const bool jpeg = c.bytes.rfind("\xFF\xD8", 0) == 0;
    EXPECT_EQ(read.has_value(), c.taken && jpeg);
    if (read) {
      EXPECT_EQ(*read, c.bytes);
    }
    // Decoded as taken, at the sides it announced.
    SDL_Surface* decoded = platform::loadAcceptablePicture(path, limits);
    EXPECT_EQ(decoded != nullptr, c.taken);
    if (decoded) {
      SDL_Surface* expected = IMG_Load(path.c_str());
      ASSERT_NE(expected, nullptr);
      EXPECT_EQ(decoded->w, expected->w);
      EXPECT_EQ(decoded->h, expected->h);
      SDL_FreeSurface(expected);
      SDL_FreeSurface(decoded);
    }
  }
}

TEST(PlatformPictureFile, OnlyARegularFileWithinTheByteLimitIsRead) {
  TempDir dir;
  const std::string png = encoded(16, 16, true);
  std::string file = dir.file("picture.png");
  pellimar_test::writeFile(file, png);
  EXPECT_TRUE(platform::isAcceptablePictureFile(file, {png.size(), 64}));
  EXPECT_FALSE(platform::isAcceptablePictureFile(file, {png.size() - 1, 64}));

  std::string folder = dir.file("folder.png");
  std::filesystem::create_directory(folder);
  std::string fifo = dir.file("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A link is refused even to a good picture: it could lead anywhere.
  std::string link = dir.file("link.png");
  std::filesystem::create_symlink(file, link);
  for (const std::string& path : {folder, fifo, link, dir.file("missing.png")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(platform::isAcceptablePictureFile(path));  // a FIFO with no writer does not hold it up
  }
}

}  // namespace
