// What our drawing on the software renderer leaves is byte for byte what SDL leaves for
// the same calls: two software renderers, one given the bare SDL calls, one ours, the
// same frames drawn on both and compared.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderer.h"
#include "platform/software_draws.h"

namespace {

constexpr int kW = 200, kH = 150;

// A picture with every kind of pixel SDL blends differently: clear, opaque and between.
SDL_Surface* pattern(int w, int h, Uint32 format, bool opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint32 n = static_cast<Uint32>(x * 73856093u ^ y * 19349663u) * 2654435761u;
      Uint8 a = opaque ? 255 : (x < w / 4 ? 0 : x > 3 * w / 4 ? 255 : static_cast<Uint8>(n >> 24));
      Uint8 px[4] = {static_cast<Uint8>(n), static_cast<Uint8>(n >> 8), static_cast<Uint8>(n >> 16), a};
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, px, 4);
    }
  if (format == SDL_PIXELFORMAT_RGBA32) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, format, 0);
  SDL_FreeSurface(s);
  return c;
}

struct Draw {
  int picture;  // index into the fixture's pictures
  SDL_Rect src;  // all zero: the whole picture
  SDL_FRect dst;
  double angle;
  SDL_RendererFlip flip;
  SDL_Color mod;
};

struct Case {
  const char* name;
  std::vector<Draw> draws;  // drawn in order, the same in every frame
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const SDL_Color kFull{255, 255, 255, 255};
const SDL_Color kTinted{128, 255, 100, 180};
const SDL_FRect kScreen{0, 0, kW, kH};
// Pictures: 0 translucent 64x64, 1 opaque 64x48 without alpha (like a JPEG), 2 opaque
// with alpha, 3 translucent ARGB (like rendered text), 4 a sheet of frames.
const Draw kBackdrop{1, {}, kScreen, 0, SDL_FLIP_NONE, kFull};

class SoftwareDrawsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    for (auto& t : targets_) {
      t = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
      ASSERT_NE(t, nullptr);
    }
    bare_ = SDL_CreateSoftwareRenderer(targets_[0]);
    ours_ = SDL_CreateSoftwareRenderer(targets_[1]);
    ASSERT_TRUE(bare_ && ours_);
    SDL_SetRenderDrawBlendMode(bare_, SDL_BLENDMODE_BLEND);  // as the renderer sets it
    renderer_ = std::make_unique<platform::Renderer>(ours_, platform::ContentSize{320, 480});
    draws_ = std::make_unique<platform::SoftwareDraws>(ours_, targets_[1]->format->format, targets_[1]);
    struct {
      int w, h;
      Uint32 format;
      bool opaque;
    } pictures[] = {{64, 64, SDL_PIXELFORMAT_RGBA32, false},
                    {64, 48, SDL_PIXELFORMAT_RGB24, true},
                    {48, 40, SDL_PIXELFORMAT_RGBA32, true},
                    {50, 30, SDL_PIXELFORMAT_ARGB8888, false},
                    {96, 32, SDL_PIXELFORMAT_RGBA32, false}};
    for (const auto& p : pictures) {
      SDL_Surface* s = pattern(p.w, p.h, p.format, p.opaque);
      SDL_Texture* b = SDL_CreateTextureFromSurface(bare_, s);
      SDL_SetTextureBlendMode(b, SDL_BLENDMODE_BLEND);
      bareTextures_.push_back(b);
      oursTextures_.push_back(renderer_->textureFromSurface(s));
      SDL_FreeSurface(s);
    }
  }
  void TearDown() override {
    draws_.reset();
    oursTextures_.clear();
    renderer_.reset();
    for (auto* t : bareTextures_) SDL_DestroyTexture(t);
    if (bare_) SDL_DestroyRenderer(bare_);
    if (ours_) SDL_DestroyRenderer(ours_);
    for (auto* t : targets_) SDL_FreeSurface(t);
  }

  void useBudget(std::size_t bytes) {
    draws_ = std::make_unique<platform::SoftwareDraws>(ours_, targets_[1]->format->format, targets_[1], bytes);
  }

  void frame(const std::vector<Draw>& draws) {
    SDL_SetRenderDrawColor(bare_, 0, 0, 0, 255);
    SDL_RenderClear(bare_);
    SDL_SetRenderDrawColor(ours_, 0, 0, 0, 255);
    SDL_RenderClear(ours_);
    draws_->beginFrame({0, 0, 0, 255});
    for (const Draw& d : draws) {
      platform::Texture& t = *oursTextures_[d.picture];
      SDL_Rect src = d.src.w ? d.src : SDL_Rect{0, 0, t.w, t.h};
      SDL_Texture* b = bareTextures_[d.picture];
      SDL_SetTextureColorMod(b, d.mod.r, d.mod.g, d.mod.b);
      SDL_SetTextureAlphaMod(b, d.mod.a);
      SDL_RenderCopyExF(bare_, b, &src, &d.dst, d.angle, nullptr, d.flip);
      draws_->copy(t, src, d.dst, d.angle, d.flip, d.mod);
    }
    SDL_RenderFlush(bare_);
    SDL_RenderFlush(ours_);
  }

  // Empty when both targets hold the same bytes, else where they first differ.
  std::string difference() const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const Uint8* a = static_cast<Uint8*>(targets_[0]->pixels) + y * targets_[0]->pitch + x * 4;
        const Uint8* b = static_cast<Uint8*>(targets_[1]->pixels) + y * targets_[1]->pitch + x * 4;
        if (std::memcmp(a, b, 4) != 0)
          return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": SDL " + std::to_string(a[0]) + " " +
                 std::to_string(a[1]) + " " + std::to_string(a[2]) + " " + std::to_string(a[3]) + ", ours " +
                 std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + std::to_string(b[2]) + " " +
                 std::to_string(b[3]);
      }
    return {};
  }

  int w_ = kW, h_ = kH;  // the targets' size
  SDL_Surface* targets_[2] = {nullptr, nullptr};
  SDL_Renderer *bare_ = nullptr, *ours_ = nullptr;
  std::unique_ptr<platform::Renderer> renderer_;
  std::unique_ptr<platform::SoftwareDraws> draws_;
  std::vector<SDL_Texture*> bareTextures_;
  std::vector<std::shared_ptr<platform::Texture>> oursTextures_;
};

// Three frames: a picture seen for the first time is worked out where it shows, the
// second time it is kept, the third time the kept one is drawn. With no room for copies
// at all, every frame is worked out where it shows.
TEST_P(SoftwareDrawsTest, DrawsWhatSdlDraws) {
  std::vector<Draw> draws = {kBackdrop};
  draws.insert(draws.end(), GetParam().draws.begin(), GetParam().draws.end());
  for (std::size_t budget : {platform::kKeptCopiesBudget, std::size_t{0}}) {
    useBudget(budget);
    for (int f = 1; f <= 3; ++f) {
      frame(draws);
      EXPECT_EQ(difference(), "") << "frame " << f << ", budget " << budget;
    }
    EXPECT_LE(draws_->keptBytes(), budget);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, SoftwareDrawsTest,
    ::testing::Values(
        Case{"unscaled_tinted", {{0, {}, {20.6f, 10.2f, 64, 64}, 0, SDL_FLIP_NONE, kTinted}}},
        Case{"scaled_down", {{0, {}, {30.5f, 40.7f, 37.4f, 29.9f}, 0, SDL_FLIP_NONE, kFull}}},
        Case{"scaled_up_past_the_edge", {{0, {}, {-30.2f, 100, 120, 90}, 0, SDL_FLIP_NONE, kTinted}}},
        Case{"opaque_stretched_over_everything", {{1, {}, {-1.5f, 0, 203, 151}, 0, SDL_FLIP_NONE, kFull}}},
        Case{"opaque_with_alpha_channel", {{2, {}, {10, 10, 48, 40}, 0, SDL_FLIP_NONE, kFull},
                                           {2, {}, {70, 10, 60, 50}, 0, SDL_FLIP_NONE, kFull}}},
        Case{"faded_opaque", {{2, {}, {10, 10, 60, 50}, 0, SDL_FLIP_NONE, {255, 255, 255, 100}}}},
        Case{"turned_whole", {{0, {}, {50, 40, 64, 64}, 30, SDL_FLIP_NONE, kFull}}},
        Case{"turned_and_scaled", {{0, {}, {60.3f, 50.8f, 125, 20}, -35, SDL_FLIP_NONE, kTinted}}},
        Case{"turned_mostly_off_screen", {{0, {}, {-80, -120, 350, 400}, 42.72, SDL_FLIP_NONE, kFull}}},
        Case{"quarter_turns_mirrored", {{0, {}, {10, 10, 40, 30}, 90, SDL_FLIP_VERTICAL, kFull},
                                        {0, {}, {60, 10, 64, 64}, 180, SDL_FLIP_NONE, kTinted},
                                        {3, {}, {120, 60, 50, 30}, -90, SDL_FLIP_VERTICAL, kFull}}},
        Case{"mirrored_unturned", {{0, {}, {20, 20, 50, 60}, 0, SDL_FLIP_VERTICAL, kFull}}},
        Case{"opaque_turned", {{1, {}, {40, 30, 64, 48}, 12.5, SDL_FLIP_NONE, kFull},
                               {1, {}, {100, 60, 90, 70}, -170, SDL_FLIP_VERTICAL, kTinted}}},
        Case{"text_like_turned_and_scaled", {{3, {}, {30, 70, 61.5f, 33}, 2.2, SDL_FLIP_NONE, kFull},
                                             {3, {}, {110, 20, 50, 30}, -3, SDL_FLIP_NONE, kTinted}}},
        Case{"sheet_frames", {{4, {32, 0, 32, 32}, {10, 90, 45, 45}, 0, SDL_FLIP_NONE, kFull},
                              {4, {64, 0, 31, 32}, {70, 90, 31, 32}, 0, SDL_FLIP_NONE, kTinted},
                              {4, {0, 0, 32, 32}, {120, 80, 50, 50}, 61, SDL_FLIP_NONE, kFull}}},
        Case{"off_screen", {{0, {}, {-200, 20, 64, 64}, 0, SDL_FLIP_NONE, kFull},
                            {0, {}, {300, 300, 64, 64}, 45, SDL_FLIP_NONE, kFull},
                            {0, {}, {-100, 40, 80, 80}, 45, SDL_FLIP_NONE, kFull}}},
        Case{"nearly_invisible", {{0, {}, {20, 20, 70, 70}, 33, SDL_FLIP_NONE, {255, 255, 255, 0}},
                                  {0, {}, {90, 20, 70, 70}, 0, SDL_FLIP_NONE, {255, 255, 255, 1}}}},
        Case{"scaled_and_unscaled", {{0, {}, {10, 10, 64, 64}, 0, SDL_FLIP_NONE, kTinted},
                                      {0, {}, {80, 20, 40, 40}, 0, SDL_FLIP_NONE, kFull},
                                      {0, {}, {120, 60, 64, 64}, 0, SDL_FLIP_NONE, kFull}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Copies never take more than their budget, however many large sizes are drawn: the
// least recently drawn go first, and a picture too large for the budget on its own is
// drawn without a copy. A picture whose size changes every frame, as a pulse does, is
// not kept at each size. What shows stays SDL's.
TEST_F(SoftwareDrawsTest, KeptCopiesStayWithinTheBudget) {
  constexpr std::size_t kBudget = 150 * 1024;
  useBudget(kBudget);
  struct Phase {
    const char* name;
    int frames;
    std::vector<Draw> (*draws)(int frame);
    bool nothingKept;  // at its end, once the earlier phases' copies have gone unused long enough
  } phases[] = {
      {"many large sizes, held still", 4,
       [](int) {
         std::vector<Draw> d{kBackdrop};
         for (int i = 0; i < 12; ++i)
           d.push_back({0, {}, {-40.0f + 7 * i, -30.0f + 5 * i, 150.0f + 9 * i, 120.0f + 7 * i}, i % 3 ? 0.0 : 20.0 + i,
                        SDL_FLIP_NONE, i % 2 ? kTinted : kFull});
         return d;
       },
       false},
      {"one picture larger than the budget", 3,
       [](int) {
         return std::vector<Draw>{kBackdrop, {0, {}, {-150, -100, 500, 400}, 0, SDL_FLIP_NONE, kTinted},
                                  {3, {}, {-120, -160, 440, 470}, 33, SDL_FLIP_NONE, kFull}};
       },
       false},
      {"a pulse", 40,
       [](int f) {
         float s = 80.0f + 4.0f * f;
         return std::vector<Draw>{{0, {}, {100 - s / 2, 75 - s / 2, s, s}, 0, SDL_FLIP_NONE, kFull},
                                  {3, {}, {100 - s / 2, 75 - s / 3, s, s / 1.5f}, 15, SDL_FLIP_NONE, kTinted}};
       },
       true},
  };
  for (const Phase& p : phases) {
    for (int f = 0; f < p.frames; ++f) {
      frame(p.draws(f));
      EXPECT_EQ(difference(), "") << p.name << ", frame " << f;
      EXPECT_LE(draws_->keptBytes(), kBudget) << p.name << ", frame " << f;
    }
    if (p.nothingKept) {
      EXPECT_EQ(draws_->keptBytes(), 0u) << p.name;
    }
  }
}

// On a screen large enough, a turn that fills it is worked out in two halves at once,
// one on a second thread: the halves meet without a seam, kept or not.
class LargeTargetTest : public SoftwareDrawsTest {
 protected:
  LargeTargetTest() {
    w_ = 640;
    h_ = 480;
  }
};

TEST_F(LargeTargetTest, ATurnInTwoHalvesMatches) {
  const std::vector<Draw> draws = {{1, {}, {0, 0, 640, 480}, 0, SDL_FLIP_NONE, kFull},
                                   {0, {}, {-40.5f, -30.2f, 720, 560}, 17, SDL_FLIP_NONE, kFull},
                                   {3, {}, {20, 10, 600, 461}, -4.5, SDL_FLIP_HORIZONTAL, kFull}};
  for (std::size_t budget : {platform::kKeptCopiesBudget, std::size_t{0}}) {
    useBudget(budget);
    for (int f = 1; f <= 3; ++f) {
      frame(draws);
      EXPECT_EQ(difference(), "") << "frame " << f << ", budget " << budget;
    }
  }
}

// A picture that moves a little every frame is never kept, and one that stops is.
TEST_F(SoftwareDrawsTest, MovingThenStillPicturesMatch) {
  for (int f = 0; f < 8; ++f) {
    double angle = f < 4 ? 10.0 * f : 40;
    frame({kBackdrop, {0, {}, {40.0f + f, 30, 70, 70}, angle, SDL_FLIP_NONE, kFull},
           {3, {}, {90, 60, 80, 40}, -angle / 2, SDL_FLIP_NONE, kTinted}});
    EXPECT_EQ(difference(), "") << "frame " << f;
  }
}

// The first picture of a frame is blended over the clear colour alone: from its third
// frame on it is copied from what it left, and must leave the same.
TEST_F(SoftwareDrawsTest, FirstLayerMatches) {
  const std::vector<Draw> frames[] = {
      {{1, {}, kScreen, 0, SDL_FLIP_NONE, {255, 255, 255, 230}}, {0, {}, {20, 20, 64, 64}, 0, SDL_FLIP_NONE, kFull}},
      {{0, {}, {-20.5f, 30.2f, 150, 100}, 0, SDL_FLIP_NONE, kTinted}, {2, {}, {50, 50, 48, 40}, 0, SDL_FLIP_NONE, kFull}},
  };
  for (const auto& draws : frames)
    for (int f = 1; f <= 4; ++f) {
      frame(draws);
      EXPECT_EQ(difference(), "") << "frame " << f;
    }
}

// Inside a clip rectangle SDL scales a picture that crosses the clip edge (and not the
// target's) from a cut source: such draws are left to it. Everything else is drawn here,
// cut to the clip, kept or worked out where it shows, and must leave what SDL leaves.
TEST_F(SoftwareDrawsTest, ClippedDrawsMatch) {
  const SDL_Rect clip{30, 25, 101, 77};
  const std::vector<Draw> draws = {
      kBackdrop,
      {0, {}, {10.5f, 10.2f, 90, 70}, 0, SDL_FLIP_NONE, kTinted},     // scaled across the clip's edge
      {0, {}, {40.5f, 30.2f, 50, 40}, 0, SDL_FLIP_NONE, kTinted},     // scaled inside it
      {0, {}, {-20, 50, 120, 40}, 0, SDL_FLIP_NONE, kFull},           // scaled across the target's edge too
      {2, {}, {100, 70, 48, 40}, 0, SDL_FLIP_NONE, kFull},            // unscaled across the edge
      {3, {}, {100, 60, 61.5f, 33}, 20, SDL_FLIP_NONE, kFull},        // turned across the edge
      {0, {}, {50, 40, 64, 64}, -35, SDL_FLIP_NONE, {255, 255, 255, 200}},  // turned inside, faded
      {0, {}, {150, 110, 40, 30}, 0, SDL_FLIP_NONE, kFull},           // outside the clip
  };
  SDL_RenderSetClipRect(bare_, &clip);
  for (std::size_t budget : {platform::kKeptCopiesBudget, std::size_t{0}}) {
    useBudget(budget);
    SDL_RenderSetClipRect(ours_, &clip);
    for (int f = 1; f <= 3; ++f) {
      frame(draws);
      EXPECT_EQ(difference(), "") << "frame " << f << ", budget " << budget;
    }
  }
  // Rectangles, filled and blended, across the clip's edge and inside it.
  const SDL_FPoint corners[][4] = {{{10, 10}, {60, 10}, {60, 40}, {10, 40}}, {{40.5f, 30}, {90, 30}, {90, 60.5f}, {40.5f, 60}}};
  for (const SDL_Color colour : {SDL_Color{200, 30, 90, 255}, SDL_Color{0, 0, 0, 150}})
    for (const auto& p : corners) {
      SDL_Vertex v[4];
      for (int i = 0; i < 4; ++i) v[i] = {p[i], colour, {0, 0}};
      const int quad[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(bare_, nullptr, v, 4, quad, 6);
      if (!draws_->rectangle(v)) SDL_RenderGeometry(ours_, nullptr, v, 4, quad, 6);
      SDL_RenderFlush(bare_);
      SDL_RenderFlush(ours_);
      EXPECT_EQ(difference(), "") << "a rectangle of alpha " << int{colour.a};
    }
}

// Rectangles of one colour, which SDL fills or blends as rectangles, drawn here; what
// SDL does not take as a rectangle is left to it. The result is SDL's.
TEST_F(SoftwareDrawsTest, RectanglesMatch) {
  struct Quad {
    const char* name;
    SDL_FPoint p[4];  // the corners in the order the renderer gives them
    SDL_Color colour;
    bool filled;  // drawn here
  } quads[] = {
      {"whole pixels", {{10, 10}, {60, 10}, {60, 40}, {10, 40}}, {0, 0, 0, 255}, true},
      {"fractions", {{70.6f, 12.2f}, {120.4f, 12.2f}, {120.4f, 47.9f}, {70.6f, 47.9f}}, {200, 30, 90, 255}, true},
      {"past the edges", {{-30.5f, 100.5f}, {230, 100.5f}, {230, 170}, {-30.5f, 170}}, {10, 220, 40, 255}, true},
      {"mirrored, which SDL draws as triangles", {{150, 20}, {130, 20}, {130, 60}, {150, 60}}, {255, 255, 0, 255}, false},
      {"thinner than a pixel", {{20, 50}, {20.4f, 50}, {20.4f, 90}, {20, 90}}, {255, 0, 255, 255}, true},
      {"flat", {{30, 60}, {60, 60}, {60, 60}, {30, 60}}, {255, 0, 0, 255}, true},
      {"translucent", {{40, 70}, {140, 70}, {140, 120}, {40, 120}}, {0, 0, 0, 200}, true},
      {"translucent tint past the edge", {{-10, 90.5f}, {250, 90.5f}, {250, 130}, {-10, 130}}, {90, 200, 30, 77}, true},
      {"translucent mirrored", {{150, 100}, {130, 100}, {130, 140}, {150, 140}}, {255, 255, 0, 128}, false},
      {"turned", {{160, 60}, {190, 62}, {188, 92}, {158, 90}}, {90, 90, 255, 255}, false},
  };
  frame({kBackdrop});
  for (const Quad& q : quads) {
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {q.p[i], q.colour, {0, 0}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(bare_, nullptr, v, 4, quad, 6);
    bool filled = draws_->rectangle(v);
    EXPECT_EQ(filled, q.filled) << q.name;
    if (!filled) SDL_RenderGeometry(ours_, nullptr, v, 4, quad, 6);
    SDL_RenderFlush(bare_);
    SDL_RenderFlush(ours_);
    EXPECT_EQ(difference(), "") << q.name;
  }
}

}  // namespace
