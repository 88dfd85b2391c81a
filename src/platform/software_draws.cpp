#include "platform/software_draws.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <cstdio>
#include <cstdlib>

#include "platform/renderer.h"
#include "platform/software_blends.h"
#include "platform/stretched_pixels.h"
#include "platform/turned_pixels.h"

namespace platform {

namespace {

// A copy not used for this many frames is let go; a picture that stays on screen is
// drawn every frame, and animation cycles come round within a second.
constexpr long kKeepFrames = 30;
constexpr int kLargeScratchPixels = 1 << 20;
// A turn over this much of the screen is shared with a second thread.
constexpr long kSharedTurnPixels = 1 << 18;

// What a copy of w x h takes: 32 bits a pixel.
std::size_t copyBytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }

std::size_t copyBytes(const Texture& t) { return copyBytes(t.w, t.h); }

// The whole pixels the software renderer cuts a destination to.
SDL_Rect wholePixels(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

SDL_FRect asFloats(const SDL_Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

bool allOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (s->format->BytesPerPixel != 4) return false;
  const Uint32 amask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & amask) != amask) return false;
  }
  return true;
}

// Pixels laid out in format f, in an ARGB8888 surface, turned into ARGB where they are,
// as a blit without blending converts them: each channel moved to its place, opaque
// without alpha.
void intoArgb(SDL_Surface& s, const SDL_PixelFormat& f) {
  if (f.format == SDL_PIXELFORMAT_ARGB8888) return;
  for (int y = 0; y < s.h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch);
    for (int x = 0; x < s.w; ++x) {
      const Uint32 p = row[x];
      row[x] = ((p & f.Rmask) >> f.Rshift) << 16 | ((p & f.Gmask) >> f.Gshift) << 8 | ((p & f.Bmask) >> f.Bshift) |
               (f.Amask ? ((p & f.Amask) >> f.Ashift) << 24 : 0xff000000u);
    }
  }
}

bool linearlyScaled(SDL_Texture* t) {
  SDL_ScaleMode m = SDL_ScaleModeNearest;
  return SDL_GetTextureScaleMode(t, &m) == 0 && m != SDL_ScaleModeNearest;
}

// A view of the texture's pixels with its blending off, as SDL takes it before it
// scales or turns a copy.
SDL_Surface* plainView(SDL_Surface* s) {
  SDL_Surface* v = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, s->format->format);
  if (v) SDL_SetSurfaceBlendMode(v, SDL_BLENDMODE_NONE);
  return v;
}

}  // namespace

SoftwareDraws::SoftwareDraws(SDL_Renderer* r, Uint32 targetFormat, SDL_Surface* target, std::size_t keptBudget)
    : r_(r), targetFormat_(target ? target->format->format : targetFormat), target_(target), keptBudget_(keptBudget) {
  // Unknown, first layers are read back in a format that converts to any other exactly.
  if (targetFormat_ == SDL_PIXELFORMAT_UNKNOWN) targetFormat_ = SDL_PIXELFORMAT_ARGB8888;
}

SoftwareDraws::~SoftwareDraws() = default;

// Whether the entry was seen earlier in this frame or in the one before: a picture that
// holds still. One seen only further back, or never, changes from frame to frame (a
// pulse, a tween of its size), and a copy of it would serve no later frame.
bool SoftwareDraws::seenOn(Kept& k) {
  bool still = k.lastFrame >= frame_ - 1;
  k.lastFrame = frame_;
  return still;
}

bool SoftwareDraws::makeRoom(int w, int h) {
  const std::size_t bytes = copyBytes(w, h);
  if (bytes > keptBudget_) return false;
  while (keptBytes_ + bytes > keptBudget_) {
    // The least recently drawn copy goes; none drawn in this frame, which may be in use,
    // nor in the one before: when more is drawn every frame than the budget holds, what
    // is kept stays kept, rather than each copy making way for the next in turn.
    Kept* oldest = nullptr;
    auto consider = [&](auto& m) {
      for (auto& [key, k] : m)
        if (k.texture && k.lastFrame < frame_ - 1 && (!oldest || k.lastFrame < oldest->lastFrame)) oldest = &k;
    };
    consider(scaled_);
    consider(turnSources_);
    consider(turned_);
    consider(layers_);
    if (!oldest) return false;
    keptBytes_ -= copyBytes(*oldest->texture);
    oldest->texture.reset();
  }
  return true;
}

void SoftwareDraws::keep(Kept& k, std::shared_ptr<Texture> texture) {
  if (!texture) return;
  keptBytes_ += copyBytes(*texture);
  k.texture = std::move(texture);
}

template <class Map>
void SoftwareDraws::dropUnused(Map& m) {
  // A copy goes once unused for a while; a mark of having been seen, after a frame.
  for (auto it = m.begin(); it != m.end();) {
    const Kept& k = it->second;
    if (k.lastFrame >= frame_ - (k.texture ? kKeepFrames : 1)) {
      ++it;
      continue;
    }
    if (k.texture) keptBytes_ -= copyBytes(*k.texture);
    it = m.erase(it);
  }
}

void SoftwareDraws::describe(Texture& t, SDL_Surface* source) {
  if (SDL_QueryTexture(t.tex, &t.format, nullptr, nullptr, nullptr) != 0) return;
  if (!source->format->Amask && !SDL_HasColorKey(source)) {
    t.opaque = true;
  } else if (source->format->format == t.format) {
    t.opaque = allOpaque(source);
  } else if (SDL_Surface* s = SDL_ConvertSurfaceFormat(source, t.format, 0)) {
    // The same conversion SDL made when it filled the texture.
    t.opaque = allOpaque(s);
    SDL_FreeSurface(s);
  }
}

SDL_Surface* SoftwareDraws::pixelsOf(Texture& t) {
  if (t.pixels || !t.tex) return t.pixels;
  // Read back through a target of the texture's own format: copied, not blended.
  SDL_Texture* target = SDL_CreateTexture(r_, t.format, SDL_TEXTUREACCESS_TARGET, t.w, t.h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t.w, t.h, 32, t.format);
  SDL_Texture* previous = SDL_GetRenderTarget(r_);
  if (target && s && SDL_SetRenderTarget(r_, target) == 0) {
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.tex, 255);
    SDL_RenderCopy(r_, t.tex, nullptr, nullptr);
    if (SDL_RenderReadPixels(r_, nullptr, t.format, s->pixels, s->pitch) == 0) std::swap(t.pixels, s);
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r_, previous);
  }
  if (s) SDL_FreeSurface(s);
  if (target) SDL_DestroyTexture(target);
  return t.pixels;
}

void SoftwareDraws::beginFrame(SDL_Color clear) {
  ++frame_;
  SDL_RenderGetViewport(r_, &viewport_);
  std::memcpy(&clear_, &clear, 4);
  untouched_ = true;
  dropUnused(scaled_);
  dropUnused(turnSources_);
  dropUnused(turned_);
  dropUnused(layers_);
  // Room to work in, as large as the largest part worked out lately, goes when unused.
  // Pixels worked out once over a large part go at once: such parts come with a first sight.
  auto unused = [this](const Scratch& s) { return s.lastFrame < frame_ - 1; };
  auto large = [](const Scratch& s) { return s.texture && s.texture->w * s.texture->h > kLargeScratchPixels; };
  for (auto it = scratch_.begin(); it != scratch_.end();) it = unused(it->second) ? scratch_.erase(it) : std::next(it);
  for (auto it = scratchSurfaces_.begin(); it != scratchSurfaces_.end();)
    it = unused(it->second) || large(it->second) ? scratchSurfaces_.erase(it) : std::next(it);
}


void SoftwareDraws::copy(Texture& t, SDL_Rect src, const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                          SDL_Color mod) {
  SDL_Rect whole{0, 0, t.w, t.h};
  if (!SDL_IntersectRect(&src, &whole, &src)) return;
  const bool plain = flip == SDL_FLIP_NONE && static_cast<int>(angle / 360) == angle / 360;
  bool exact = SDL_BYTESPERPIXEL(t.format) == 4 && linearlyScaled(t.tex) && viewport_.x == 0 && viewport_.y == 0;
  area_ = viewport_;
  if (exact && SDL_RenderIsClipEnabled(r_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(r_, &clip);
    if (!SDL_IntersectRect(&clip, &viewport_, &area_)) return;  // SDL draws nothing
    // Inside a clip rectangle SDL scales a picture that crosses the clip's edge from a
    // cut source, unless it crosses the target's edge too; turns and plain copies are
    // only cut.
    const SDL_Rect to = wholePixels(dst);
    SDL_Rect inside;
    const bool scaled = to.w != src.w || to.h != src.h;
    const bool crossesTarget = to.x < 0 || to.y < 0 || to.x + to.w > viewport_.w || to.y + to.h > viewport_.h;
    if (plain && scaled && !crossesTarget && SDL_IntersectRect(&to, &area_, &inside) &&
        (inside.w != to.w || inside.h != to.h))
      exact = false;
  }
  if (!exact) {
    untouched_ = false;
    SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(t.tex, mod.a);
    SDL_RenderCopyExF(r_, t.tex, &src, &dst, angle, nullptr, flip);
    return;
  }
  // SDL takes a whole number of turns without mirroring as a plain copy.
  if (plain)
    plainCopy(t, src, dst, mod);
  else
    turnedCopy(t, src, dst, angle, flip, mod);
}

bool SoftwareDraws::takenAsRect(const SDL_Vertex v[4], SDL_FRect& d) {
  // SDL's software renderer takes two triangles that make an axis-aligned rectangle
  // of one colour as a rectangle and blends it. Its test, for the triangles 0 1 2 and
  // 0 2 3: the top-left and bottom-right corners of the second, then both triangles
  // right-angled on them.
  auto colour = [&](int i) {
    Uint32 c;
    std::memcpy(&c, &v[i].color, 4);
    return c;
  };
  if (colour(0) != colour(1) || colour(0) != colour(2) || colour(0) != colour(3)) return false;
  const int k0 = 0, k1 = 2, k2 = 3;
  const SDL_FPoint &p0 = v[k0].position, &p1 = v[k1].position, &p2 = v[k2].position;
  int a, b;
  if (p0.x <= p1.x && p0.y <= p1.y)
    a = (p0.x <= p2.x && p0.y <= p2.y) ? k0 : k2;
  else
    a = (p1.x <= p2.x && p1.y <= p2.y) ? k1 : k2;
  if (p0.x >= p1.x && p0.y >= p1.y)
    b = (p0.x >= p2.x && p0.y >= p2.y) ? k0 : k2;
  else
    b = (p1.x >= p2.x && p1.y >= p2.y) ? k1 : k2;
  int c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
  int c2 = (0 != a && 0 != b) ? 0 : (1 != a && 1 != b) ? 1 : 2;
  const SDL_FPoint &pa = v[a].position, &pb = v[b].position;
  auto rightAngled = [&](const SDL_FPoint& q) { return (pa.x == q.x && pb.y == q.y) || (pa.y == q.y && pb.x == q.x); };
  if (!rightAngled(v[c].position) || !rightAngled(v[c2].position)) return false;
  d = {pa.x, pa.y, pb.x - pa.x, pb.y - pa.y};
  return true;
}

bool SoftwareDraws::rectangle(const SDL_Vertex v[4]) {
  SDL_FRect d;
  if (viewport_.x != 0 || viewport_.y != 0 || !takenAsRect(v, d)) return false;
  area_ = viewport_;
  if (SDL_RenderIsClipEnabled(r_)) {
    // SDL cuts a rectangle to the clip: the same pixels, fewer of them.
    SDL_Rect clip;
    SDL_RenderGetClipRect(r_, &clip);
    if (!SDL_IntersectRect(&clip, &viewport_, &area_)) return true;
  }
  if (d.w == 0.0f || d.h == 0.0f) return true;  // SDL draws nothing
  const SDL_Color& col = v[0].color;
  if (col.a == 255) {
    // Blending at full alpha is filling.
    untouched_ = false;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRectF(r_, &d);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    return true;
  }
  if (!target_ || !blendableTarget(*target_->format)) return false;
  untouched_ = false;
  // The rectangle SDL fills: each corner cut to whole pixels, at least one pixel.
  SDL_Rect r{static_cast<int>(d.x), static_cast<int>(d.y), std::max(static_cast<int>(d.w), 1),
             std::max(static_cast<int>(d.h), 1)};
  SDL_Rect shown;
  if (!SDL_IntersectRect(&r, &area_, &shown)) return true;
  SDL_RenderFlush(r_);
  blendRect(*target_, shown, col);
  return true;
}

void SoftwareDraws::plainCopy(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod) {
  const SDL_FRect view = asFloats(area_);
  if (!SDL_HasIntersectionF(&dst, &view)) return;
  // The software renderer cuts the destination to whole pixels.
  int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w == src.w && h == src.h) return draw(t, &src, dst, mod, true);
  if (w <= 0 || h <= 0 || w > SDL_MAX_UINT16 || h > SDL_MAX_UINT16) return;  // SDL refuses to scale beyond
  // A picture kept as it was left first on the screen needs no scaled copy of its own.
  const LayerKey layer = layerKey(t.id, src, dst, mod);
  if (untouched_ && !SDL_RenderIsClipEnabled(r_) && keptLayer(layer, dst)) return;
  if (Texture* scaled = scaledCopy(t, src, w, h))
    draw(*scaled, nullptr, dst, mod, true, &layer);
  else
    scaledWhereShown(t, src, dst, w, h, mod);
}

void SoftwareDraws::scaledWhereShown(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, int w, int h,
                                     SDL_Color mod) {
  // What SDL leaves when it stretches the whole picture and blends it, made only where
  // it lands on screen.
  untouched_ = false;
  SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), w, h}, shown;
  SDL_Surface* pixels = pixelsOf(t);
  if (!pixels || !SDL_IntersectRect(&to, &area_, &shown)) return;
  SDL_Surface* part = scratchSurface(t.format, shown.w, shown.h);
  if (!part) return;
  stretchWindow(*pixels, src, w, h, {shown.x - to.x, shown.y - to.y, shown.w, shown.h}, static_cast<Uint8*>(part->pixels),
                part->pitch);
  const SDL_Rect whole{0, 0, shown.w, shown.h};
  if (target_ && generalBlend(t.format, *target_->format, mod)) {
    SDL_RenderFlush(r_);
    blendModulated(*part, whole, *target_, shown, mod);
    return;
  }
  SDL_Texture* tex = scratch(t.format, shown.w, shown.h);
  if (!tex || SDL_UpdateTexture(tex, &whole, part->pixels, part->pitch) != 0) return;
  // Stretching keeps an opaque picture opaque.
  const bool copy = opaqueAtFull(t, mod);
  SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(tex, mod.a);
  SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_FRect at = asFloats(shown);
  SDL_RenderCopyF(r_, tex, &whole, &at);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void SoftwareDraws::turnedCopy(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                                SDL_RendererFlip flip, SDL_Color mod) {
  untouched_ = false;
  const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w <= 0 || h <= 0 || w > SDL_MAX_UINT16 || h > SDL_MAX_UINT16) return;  // nothing shows
  const SDL_FPoint centre{dst.w / 2.0f, dst.h / 2.0f};
  // SDL turns the texture itself only when it is whole, unscaled and 8888 with alpha;
  // otherwise it first scales it into a new ARGB picture.
  bool asIs = SDL_PIXELLAYOUT(t.format) == SDL_PACKEDLAYOUT_8888 && SDL_ISPIXELFORMAT_ALPHA(t.format) &&
              src.x == 0 && src.y == 0 && src.w == w && src.h == h && src.w == t.w && src.h == t.h;
  Turn turn = planTurn(w, h, angle, centre, flip & SDL_FLIP_HORIZONTAL, flip & SDL_FLIP_VERTICAL, true);
  SDL_Rect placed{x + turn.box.x, y + turn.box.y, turn.box.w, turn.box.h}, shown;
  if (!SDL_IntersectRect(&placed, &area_, &shown)) return;
  const SDL_FRect placedF = asFloats(placed);

  Kept& k = turned_[{{t.id, src.x, src.y, src.w, src.h, w, h}, angle, static_cast<int>(flip), centre.x, centre.y}];
  const bool still = seenOn(k);
  // Kept turned, it needs its scaled source no more: left unused, that goes.
  if (k.texture) return draw(*k.texture, nullptr, placedF, mod, false);
  // Nothing when the scaled picture is not kept: then only what the part on screen reads is made.
  SDL_Surface* source = asIs ? pixelsOf(t) : turnSource(t, src, w, h);
  if (asIs && !source) return;
  if (still && source && makeRoom(placed.w, placed.h)) {
    // Seen just the same a moment ago: the picture holds still, keep it turned.
    if (SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, placed.w, placed.h, 32, source->format->format)) {
      turnPart(*source, turn, {0, 0, placed.w, placed.h}, static_cast<Uint8*>(whole->pixels), whole->pitch);
      keep(k, textureOf(whole));
    }
    if (k.texture) return draw(*k.texture, nullptr, placedF, mod, false);
  }
  // A turn that changes: work out only the part on screen.
  SDL_Rect part{shown.x - placed.x, shown.y - placed.y, shown.w, shown.h};
  SDL_Surface* window = nullptr;
  SDL_Rect reads{0, 0, w, h};
  if (!source) {
    reads = turnReads(turn, part, w, h);
    if (reads.w <= 0 || reads.h <= 0 || !(window = turnSourceWindow(t, src, w, h, reads))) return;
  }
  const SDL_Surface& from = source ? *source : *window;
  const TurnSource turning{from, reads.x, reads.y, w, h};
  if (target_ && (mod.r & mod.g & mod.b & mod.a) == 255 && generalPixelAlpha(from.format->format, *target_->format)) {
    // Turned and blended onto the target row by row, with SDL's arithmetic; a large part
    // in two halves at once, each onto rows of its own.
    SDL_RenderFlush(r_);
    auto rows = [&](int from, int to) {
      std::vector<Uint32> line(static_cast<std::size_t>(part.w));
      for (int y = from; y < to; ++y) {
        turnPart(turning, turn, {part.x, part.y + y, part.w, 1}, reinterpret_cast<Uint8*>(line.data()), part.w * 4);
        Uint8* at = static_cast<Uint8*>(target_->pixels) + (shown.y + y) * target_->pitch;
        blendPixelAlpha(line.data(), reinterpret_cast<Uint32*>(at) + shown.x, part.w, *target_->format);
      }
    };
    // Asked once: the system reads it from a file each time.
    static const bool twoCores = std::thread::hardware_concurrency() > 1;
    std::thread lower;
    int split = part.h;
    if (static_cast<long>(part.w) * part.h >= kSharedTurnPixels && twoCores) {
      try {
        lower = std::thread(rows, part.h / 2, part.h);
        split = part.h / 2;
      } catch (const std::system_error&) {
        // No thread to be had: all of it here.
      }
    }
    rows(0, split);
    if (lower.joinable()) lower.join();
    if (window) SDL_FreeSurface(window);
    return;
  }
  SDL_Texture* tex = scratch(from.format->format, part.w, part.h);
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Rect lock{0, 0, part.w, part.h};
  if (tex && SDL_LockTexture(tex, &lock, &pixels, &pitch) == 0) {
    turnPart(turning, turn, part, static_cast<Uint8*>(pixels),
             pitch);
    SDL_UnlockTexture(tex);
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    const SDL_FRect to = asFloats(shown);
    SDL_RenderCopyF(r_, tex, &lock, &to);
  }
  if (window) SDL_FreeSurface(window);
}

SoftwareDraws::LayerKey SoftwareDraws::layerKey(unsigned long id, const SDL_Rect& from, const SDL_FRect& dst,
                                                SDL_Color mod) const {
  Uint32 m;
  std::memcpy(&m, &mod, 4);
  return {id, from.x, from.y, from.w, from.h, dst.x, dst.y, dst.w, dst.h, m, clear_};
}

void SoftwareDraws::draw(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, bool mayCopy,
                         const LayerKey* layer) {
  bool first = untouched_;
  untouched_ = false;
  // A copy in the target's own format is as cheap as it gets; anything else drawn
  // first is kept as it turned out.
  bool cheapest = mayCopy && opaqueAtFull(t, mod) && t.format == targetFormat_;
  // Cut to a clip, what it leaves is not all of it.
  if (first && mayCopy && !cheapest && !SDL_RenderIsClipEnabled(r_) &&
      firstLayer(t, src, dst, mod, layer ? *layer : layerKey(t.id, src ? *src : SDL_Rect{0, 0, t.w, t.h}, dst, mod)))
    return;
  drawAsIs(t, src, dst, mod, mayCopy);
}

bool SoftwareDraws::opaqueAtFull(const Texture& t, SDL_Color mod) {
  return t.opaque && (mod.r & mod.g & mod.b & mod.a) == 255;
}

void SoftwareDraws::drawAsIs(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod, bool mayCopy) {
  if (target_ && generalBlend(t.format, *target_->format, mod) && blendHere(t, src, dst, mod)) return;
  // Blending an opaque pixel at full strength gives the pixel itself: copy instead.
  bool copy = mayCopy && opaqueAtFull(t, mod);
  SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(t.tex, mod.a);
  if (copy) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
  SDL_RenderCopyF(r_, t.tex, src, &dst);
  if (copy) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
}

bool SoftwareDraws::blendHere(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod) {
  SDL_Rect from = src ? *src : SDL_Rect{0, 0, t.w, t.h};
  const SDL_Rect to = wholePixels(dst);
  if (to.w != from.w || to.h != from.h) return false;  // SDL would scale it
  SDL_Rect shown;
  if (!SDL_IntersectRect(&to, &area_, &shown)) return true;
  SDL_Surface* pixels = pixelsOf(t);
  if (!pixels) return false;
  from.x += shown.x - to.x;
  from.y += shown.y - to.y;
  SDL_RenderFlush(r_);
  blendModulated(*pixels, from, *target_, shown, mod);
  return true;
}

bool SoftwareDraws::firstLayer(Texture& t, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod,
                               const LayerKey& key) {
  // Drawn first, a picture is blended over nothing but the clear colour, so what it
  // leaves depends on it alone: once it comes back the same, keep what it left.
  const SDL_Rect to = wholePixels(dst);
  SDL_Rect shown;
  if (!SDL_IntersectRect(&to, &area_, &shown)) return false;
  Kept& k = layers_[key];
  const bool still = seenOn(k);
  if (!k.texture) {
    if (!still || !makeRoom(shown.w, shown.h)) return false;
    drawAsIs(t, src, dst, mod, true);
    // Read in the target's own format, it goes back as a plain copy.
    SDL_Surface* left = SDL_CreateRGBSurfaceWithFormat(0, shown.w, shown.h, 32, targetFormat_);
    if (!left) return true;
    if (SDL_RenderReadPixels(r_, &shown, left->format->format, left->pixels, left->pitch) != 0) {
      SDL_FreeSurface(left);
      return true;
    }
    keep(k, textureOf(left));
    if (k.texture) SDL_SetTextureBlendMode(k.texture->tex, SDL_BLENDMODE_NONE);
    return true;
  }
  const SDL_FRect at = asFloats(shown);
  SDL_RenderCopyF(r_, k.texture->tex, nullptr, &at);
  return true;
}

bool SoftwareDraws::keptLayer(const LayerKey& key, const SDL_FRect& dst) {
  auto it = layers_.find(key);
  const SDL_Rect to = wholePixels(dst);
  SDL_Rect shown;
  if (it == layers_.end() || !it->second.texture || !SDL_IntersectRect(&to, &area_, &shown)) return false;
  seenOn(it->second);
  untouched_ = false;
  const SDL_FRect at = asFloats(shown);
  SDL_RenderCopyF(r_, it->second.texture->tex, nullptr, &at);
  return true;
}

Texture* SoftwareDraws::scaledCopy(Texture& t, const SDL_Rect& src, int w, int h) {
  Kept& k = scaled_[{t.id, src.x, src.y, src.w, src.h, w, h}];
  const bool still = seenOn(k);
  if (!k.texture && still && makeRoom(w, h)) {
    // What SDL stretches into a picture of the drawn size before it blends that.
    SDL_Surface* pixels = pixelsOf(t);
    SDL_Surface* s = pixels ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, t.format) : nullptr;
    if (!s) return nullptr;
    SDL_SoftStretchLinear(pixels, &src, s, nullptr);
    keep(k, textureOf(s));
  }
  return k.texture.get();
}

SDL_Surface* SoftwareDraws::turnSource(Texture& t, const SDL_Rect& src, int w, int h) {
  Kept& k = turnSources_[{t.id, src.x, src.y, src.w, src.h, w, h}];
  const bool still = seenOn(k);
  if (k.texture) return k.texture->pixels;
  if (!still || !makeRoom(w, h)) return nullptr;
  SDL_Surface* pixels = pixelsOf(t);
  SDL_Surface* view = pixels ? plainView(pixels) : nullptr;
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (view && argb) {
    SDL_Rect to{0, 0, w, h};
    SDL_Rect from = src;
    if (src.w == w && src.h == h) {
      SDL_BlitSurface(view, &from, argb, &to);
    } else if (view->format->format == SDL_PIXELFORMAT_ARGB8888) {
      SDL_SoftStretchLinear(view, &from, argb, &to);
    } else {
      // Stretched in the texture's own format, then converted.
      SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, view->format->format);
      if (stretched) {
        SDL_SoftStretchLinear(view, &from, stretched, nullptr);
        SDL_SetSurfaceBlendMode(stretched, SDL_BLENDMODE_NONE);
        SDL_LowerBlit(stretched, &to, argb, &to);
        SDL_FreeSurface(stretched);
      }
    }
  }
  if (view) SDL_FreeSurface(view);
  if (!argb) return nullptr;
  auto kept = std::make_shared<Texture>();
  kept->pixels = argb;
  kept->w = w;
  kept->h = h;
  keep(k, kept);
  return argb;
}

SDL_Surface* SoftwareDraws::turnSourceWindow(Texture& t, const SDL_Rect& src, int w, int h, const SDL_Rect& window) {
  // The window of what turnSource makes whole: stretched in the texture's own channel
  // order, then converted.
  SDL_Surface* pixels = pixelsOf(t);
  SDL_Surface* out = pixels ? SDL_CreateRGBSurfaceWithFormat(0, window.w, window.h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (!out) return nullptr;
  stretchWindow(*pixels, src, w, h, window, static_cast<Uint8*>(out->pixels), out->pitch);
  intoArgb(*out, *pixels->format);
  return out;
}

std::shared_ptr<Texture> SoftwareDraws::textureOf(SDL_Surface* s) {
  // Streaming, not static: SDL would otherwise run-length encode an opaque one.
  auto t = std::make_shared<Texture>();
  t->tex = SDL_CreateTexture(r_, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
  if (t->tex) {
    SDL_UpdateTexture(t->tex, nullptr, s->pixels, s->pitch);
    SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
    t->format = s->format->format;
    t->w = s->w;
    t->h = s->h;
    t->opaque = allOpaque(s);
  }
  SDL_FreeSurface(s);
  return t->tex ? t : nullptr;
}

Texture* SoftwareDraws::room(std::map<Uint32, Scratch>& m, Uint32 format, int w, int h, bool texture) {
  Scratch& s = m[format];
  s.lastFrame = frame_;
  auto& t = s.texture;
  if (!t || t->w < w || t->h < h) {
    auto grown = std::make_shared<Texture>();
    grown->w = std::max(w, t ? t->w : 0);
    grown->h = std::max(h, t ? t->h : 0);
    if (texture) {
      grown->tex = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STREAMING, grown->w, grown->h);
      if (grown->tex) SDL_SetTextureBlendMode(grown->tex, SDL_BLENDMODE_BLEND);
    } else {
      grown->pixels = SDL_CreateRGBSurfaceWithFormat(0, grown->w, grown->h, 32, format);
    }
    if (!grown->tex && !grown->pixels) return nullptr;
    t = grown;
  }
  return t.get();
}

SDL_Texture* SoftwareDraws::scratch(Uint32 format, int w, int h) {
  Texture* t = room(scratch_, format, w, h, true);
  return t ? t->tex : nullptr;
}

SDL_Surface* SoftwareDraws::scratchSurface(Uint32 format, int w, int h) {
  Texture* t = room(scratchSurfaces_, format, w, h, false);
  return t ? t->pixels : nullptr;
}

}  // namespace platform
