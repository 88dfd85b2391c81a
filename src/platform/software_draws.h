#pragma once
// Draws on SDL's software renderer, pixel for pixel what SDL draws for the same calls,
// without redoing each frame what the frame before did the same way: a picture that
// holds still at its drawn size is kept scaled, a turned picture that holds still is
// kept turned, a picture whose size or turn changes is worked out only where it lands
// on screen, opaque pictures and rectangles
// drawn at full strength are copied or filled instead of blended, the first picture
// blended over the cleared screen is kept blended, and, on a target that may be
// written directly, tints, fades and see-through rectangles are blended here with
// SDL's own arithmetic.
#include <SDL.h>

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

namespace platform {

struct Texture;

// What the kept copies may take together, in bytes. Copies are let go least recently
// drawn first to make room; a copy that would not fit even then is not kept, its
// picture is worked out where it shows each time. Room for what the busiest screens
// keep at 1080 x 1920.
constexpr std::size_t kKeptCopiesBudget = 96u << 20;

class SoftwareDraws {
 public:
  // targetFormat: the pixel format of the target, when known; target: the surface the
  // renderer draws on, when it may be written directly.
  SoftwareDraws(SDL_Renderer* r, Uint32 targetFormat, SDL_Surface* target = nullptr,
                std::size_t keptBudget = kKeptCopiesBudget);
  ~SoftwareDraws();
  SoftwareDraws(const SoftwareDraws&) = delete;
  SoftwareDraws& operator=(const SoftwareDraws&) = delete;

  // Notes the texture's format and whether all its pixels are opaque.
  static void describe(Texture& t, SDL_Surface* source);

  // What SDL_RenderCopyExF(t, src, dst, angle, centre of dst, flip) with colour and
  // alpha modulation mod draws.
  void copy(Texture& t, SDL_Rect src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip, SDL_Color mod);
  // What SDL_RenderGeometry draws for the quad v[0..3] as the triangles 0 1 2 and
  // 0 2 3 without a texture, when SDL takes that as a rectangle and it can be drawn
  // faster here; false otherwise.
  bool rectangle(const SDL_Vertex v[4]);
  // Starts a frame on a target just cleared to clear: what the last frames did not
  // use is let go.
  void beginFrame(SDL_Color clear);
  // Something else was drawn on the target.
  void drawnElsewhere() { untouched_ = false; }
  // Bytes the kept copies take now.
  std::size_t keptBytes() const { return keptBytes_; }

 private:
  using ScaleKey = std::tuple<unsigned long, int, int, int, int, int, int>;  // texture, source rect, size
  using TurnKey = std::tuple<ScaleKey, double, int, float, float>;  // + angle, flip, centre
  // texture, source rect, destination, modulation, clear colour
  using LayerKey = std::tuple<unsigned long, int, int, int, int, float, float, float, float, Uint32, Uint32>;
  struct Kept {
    std::shared_ptr<Texture> texture;  // empty: seen, not kept
    long lastFrame = -1;  // -1: never seen
  };

  void plainCopy(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod);
  void turnedCopy(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                  SDL_Color mod);
  Texture* scaledCopy(Texture& t, const SDL_Rect& src, int w, int h);
  void scaledWhereShown(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, int w, int h, SDL_Color mod);
  SDL_Surface* turnSource(Texture& t, const SDL_Rect& src, int w, int h);
  SDL_Surface* turnSourceWindow(Texture& t, const SDL_Rect& src, int w, int h, const SDL_Rect& window);
  bool seenOn(Kept& k);
  // Room for a copy of w x h within the budget, made by letting others go.
  bool makeRoom(int w, int h);
  void keep(Kept& k, std::shared_ptr<Texture> texture);
  template <class Map>
  void dropUnused(Map& m);
  // layer: the key under which what a first draw leaves is kept (by default t's own).
  void draw(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, bool mayCopy,
            const LayerKey* layer = nullptr);
  void drawAsIs(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, bool mayCopy);
  LayerKey layerKey(unsigned long id, const SDL_Rect& from, const SDL_FRect& dst, SDL_Color mod) const;
  bool firstLayer(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, const LayerKey& key);
  bool keptLayer(const LayerKey& key, const SDL_FRect& dst);
  static bool opaqueAtFull(const Texture& t, SDL_Color mod);
  static bool takenAsRect(const SDL_Vertex v[4], SDL_FRect& d);
  bool blendHere(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod);
  SDL_Surface* pixelsOf(Texture& t);
  SDL_Texture* scratch(Uint32 format, int w, int h);
  SDL_Surface* scratchSurface(Uint32 format, int w, int h);
  struct Scratch;
  // Room to work in of at least w x h, a texture or only pixels, grown when too small.
  Texture* room(std::map<Uint32, Scratch>& m, Uint32 format, int w, int h, bool texture);
  std::shared_ptr<Texture> textureOf(SDL_Surface* s);

  SDL_Renderer* r_;
  Uint32 targetFormat_;
  SDL_Surface* target_;
  SDL_Rect viewport_{0, 0, 0, 0};
  SDL_Rect area_{0, 0, 0, 0};  // where the draw at hand may land: the viewport, cut to any clip
  long frame_ = 0;
  Uint32 clear_ = 0;
  bool untouched_ = false;  // nothing drawn since the clear
  std::map<ScaleKey, Kept> scaled_, turnSources_;
  std::map<TurnKey, Kept> turned_;
  std::map<LayerKey, Kept> layers_;
  struct Scratch {
    std::shared_ptr<Texture> texture;  // a texture, or only pixels
    long lastFrame = 0;
  };
  std::map<Uint32, Scratch> scratch_, scratchSurfaces_;  // by pixel format
  std::size_t keptBudget_, keptBytes_ = 0;
};

}  // namespace platform
