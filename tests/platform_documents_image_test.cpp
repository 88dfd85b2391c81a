// Pictures from the documents directory: natural size, fitting a box, names that would
// leave the folder, files that are no pictures and pictures past an outside picture's
// limits.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/documents_image.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

using pellimar_test::HeadlessEngineTest;

// Writes flat-coloured pictures with SDL into the documents directory of a headless engine and
// loads them through platform::newDocumentsImage, checking the size or the null it returns, not
// the pixels. savePicture saves wherever platform::documentsPath points at the time of the call,
// so the second test saves first, copies the file to its places and then moves the directory.
class PlatformDocumentsImage : public HeadlessEngineTest {
 protected:
  // Returns void because the ASSERT macros need it; a failed one leaves this helper, not the test
  // that called it.
  void savePicture(const std::string& name, int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 80, 40, 255));
    std::string path = platform::documentsPath(name);
    ASSERT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
  }
};

TEST_F(PlatformDocumentsImage, NaturalSizeShrunkToFitTheBoxKeepingItsShape) {
  savePicture("fb1.jpg", 50, 50, true);
  savePicture("wide.png", 200, 50, false);
  struct Case {
    const char* name;
    double boxW, boxH, w, h;
  } cases[] = {
      {"fb1.jpg", 75, 75, 50, 50},  // fits: natural size
      {"fb1.jpg", 25, 75, 25, 25},
      {"wide.png", 100, 100, 100, 25},
      {"wide.png", 400, 10, 40, 10},
  };
  // The expected scale is the smaller of boxW / width and boxH / height, capped at 1: wide.png in
  // 400 x 10 gives min(2, 0.2) = 0.2, so 200 x 50 becomes 40 x 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " in " << c.boxW << " x " << c.boxH);
    auto img = platform::newDocumentsImage(c.name, c.boxW, c.boxH);
    ASSERT_NE(img, nullptr);
    EXPECT_DOUBLE_EQ(img->width(), c.w);
    EXPECT_DOUBLE_EQ(img->height(), c.h);
  }
}

TEST_F(PlatformDocumentsImage, YieldsNothingForUnsafeNamesAndFilesThatAreNoPictures) {
  // Pictures one folder up and one folder down, where unsafe names would reach them.
  std::string outer = platform::documentsDir(), docs = outer + "/docs";
  savePicture("fb1.jpg", 50, 50, true);
  std::filesystem::create_directories(docs + "/inner");
  std::filesystem::copy_file(outer + "/fb1.jpg", docs + "/fb1.jpg");
  std::filesystem::copy_file(outer + "/fb1.jpg", docs + "/inner/fb1.jpg");
  platform::setDocumentsDir(docs);
  pellimar_test::writeFile(platform::documentsPath("fb3.jpg"), "<html><body>Not found</body></html>");
  pellimar_test::writeFile(platform::documentsPath("empty.jpg"), "");
  std::filesystem::create_directory(platform::documentsPath("folder.jpg"));
  std::filesystem::create_symlink(outer + "/fb1.jpg", platform::documentsPath("link.jpg"));
  // Pictures past what an outside picture may be: a side too long, too many bytes, a
  // kind other than JPEG and PNG.
  savePicture("tall.png", 1, 1100, false);
  savePicture("padded.png", 10, 10, false);
  std::filesystem::resize_file(platform::documentsPath("padded.png"), 600 * 1024);
  SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(bmp, nullptr);
  ASSERT_EQ(SDL_SaveBMP(bmp, platform::documentsPath("paint.bmp").c_str()), 0);
  SDL_FreeSurface(bmp);
  ASSERT_NE(platform::newDocumentsImage("fb1.jpg", 75, 75), nullptr);
  for (const std::string& name : {std::string("../fb1.jpg"), std::string("inner/fb1.jpg"), std::string("..\\fb1.jpg"),
                                  std::string("fb1.jpg\0.png", 12), std::string(""), std::string(".."),
                                  std::string("missing.jpg"), std::string("fb3.jpg"), std::string("empty.jpg"),
                                  std::string("folder.jpg"), std::string("link.jpg"), std::string("tall.png"),
                                  std::string("padded.png"), std::string("paint.bmp")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::newDocumentsImage(name, 75, 75), nullptr);
  }
  platform::setDocumentsDir(outer);
}

}  // namespace
