#pragma once
// Draws the display list through SDL's renderer: a window's, or a software renderer
// over an offscreen surface in headless mode (the same code either way).
#include <SDL.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/geometry.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class SoftwareDraws;

struct Texture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  // On the software renderer: the texture's pixel format, whether every pixel is
  // opaque, and its pixels, read back once something is made from them.
  Uint32 format = 0;
  bool opaque = false;
  SDL_Surface* pixels = nullptr;
  const unsigned long id;
  Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();
};

// One draw as bare SDL calls: a copy (SDL_RenderCopyExF with colour and alpha
// modulation), or, with vertices, SDL_RenderGeometry.
struct RecordedDraw {
  SDL_Texture* texture = nullptr;
  SDL_Rect src{0, 0, 0, 0};
  SDL_FRect dst{0, 0, 0, 0};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color mod{255, 255, 255, 255};
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

class Renderer {
 public:
  // targetFormat: the pixel format of what the renderer draws on, when known; target:
  // the surface a software renderer draws on, when it may be written directly.
  Renderer(SDL_Renderer* r, ContentSize design, Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN,
           SDL_Surface* target = nullptr);
  ~Renderer();
  SDL_Renderer* sdl() const { return r_; }

  // Pixels per content unit, and where the content area sits in pixels.
  double scale() const { return scale_; }
  void setViewport(int pixelW, int pixelH);
  int pixelWidth() const { return pw_; }
  int pixelHeight() const { return ph_; }
  Affine contentToPixels() const { return Affine{scale_, 0, 0, scale_, ox_, oy_}; }

  std::shared_ptr<Texture> textureFromSurface(SDL_Surface* s);
  std::shared_ptr<Texture> loadTexture(const std::string& fullPath);

  // Quad (x0,y0)-(x1,y1) in the object's coordinates, mapped by m to pixels.
  void drawTexture(Texture& t, const int src[4], double x0, double y0, double x1, double y1, const Affine& m,
                   const Color& tint, double alpha);
  void fillQuad(double x0, double y0, double x1, double y1, const Affine& m, const Color& c, double alpha);
  void fillPolygon(const Vec2* pts, int n, const Affine& m, const Color& c, double alpha);  // convex
  void strokeSegment(Vec2 a, Vec2 b, double width, const Affine& m, const Color& c, double alpha);

  // Limits drawing to the pixel box around the local box mapped by m, within the clip
  // already in force; false (and nothing pushed) when that leaves no pixel.
  bool pushClip(const Bounds& local, const Affine& m);
  // Restores the clip in force before the matching pushClip.
  void popClip();

  // White text in a TrueType font at a pixel size; nullptr when the font is missing.
  std::shared_ptr<Texture> renderText(const std::string& text, const std::string& font, int pixelSize);
  // Text size in content units at the given point size.
  bool measureText(const std::string& text, const std::string& font, double size, double& w, double& h);

  // Starts a frame.
  void clear();
  // Reads the whole target back (RGBA).
  SDL_Surface* readPixels();

  // Bytes of the pictures the software renderer keeps scaled and turned (0 on any other).
  std::size_t keptCopyBytes() const;

  // While set, every draw is also appended to out as the SDL calls it stands for (for benchmarks).
  void recordInto(std::vector<RecordedDraw>* out) { recording_ = out; }

 private:
  TTF_Font* font(const std::string& name, int pixelSize);
  void geometry(const Texture* t, const SDL_Vertex* v, int n, const int* idx, int count);
  SDL_Renderer* r_;
  ContentSize design_;
  std::unique_ptr<SoftwareDraws> software_;  // on the software renderer only
  std::vector<RecordedDraw>* recording_ = nullptr;
  double scale_ = 1, ox_ = 0, oy_ = 0;
  int pw_ = 0, ph_ = 0;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::vector<SDL_Rect> clips_;
};

// Font files are looked up in the resource folder's "fonts/", then among the program's
// fallback font files; a face name maps to a file by fontFile().
std::string fontFile(const std::string& face);

}  // namespace platform
