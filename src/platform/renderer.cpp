/*
 * Maps shapes, pictures and text to pixels and hands them to SDL. Flat shapes end in geometry(),
 * while textured quads go out as rotated copies unless their mapping is skewed or collapsed. On a
 * software renderer, SoftwareDraws takes the copies and may take rectangles, and it is told when
 * SDL draws geometry past it. Clips form a stack and opened fonts stay cached until the renderer
 * goes.
 */
#include "platform/renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/app_identity.h"
#include "platform/files.h"
#include "platform/software_draws.h"

namespace platform {

namespace {
unsigned long g_nextTextureId = 1;
}

// Ids count up and are not handed out again, so a new texture at a freed one's address still
// differs from it. The counter is a plain variable: textures must be made on one thread.
Texture::Texture() : id(g_nextTextureId++) {}

Texture::~Texture() {
  if (tex) SDL_DestroyTexture(tex);
  if (pixels) SDL_FreeSurface(pixels);
}

// A null software_ is how the other methods know that SDL does the drawing, so it is set only when
// SDL reports the software flag.
Renderer::Renderer(SDL_Renderer* r, ContentSize design, Uint32 targetFormat, SDL_Surface* target)
    : r_(r), design_(design) {
  if (!TTF_WasInit()) TTF_Init();
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    software_ = std::make_unique<SoftwareDraws>(r_, targetFormat, target);
}

Renderer::~Renderer() {
  // The map also holds null for fonts that could not be opened.
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

void Renderer::setViewport(int pixelW, int pixelH) {
  pw_ = pixelW;
  ph_ = pixelH;
  // The smaller ratio fits the whole design, and the rest is split into equal margins. A 320 x 480
  // design in 640 x 1136 pixels gets scale min(2, 2.37) = 2, ox_ 0 and oy_ (1136 - 960) / 2 = 88.
  scale_ = std::min(pixelW / design_.width, pixelH / design_.height);
  ox_ = (pixelW - design_.width * scale_) / 2;
  oy_ = (pixelH - design_.height * scale_) / 2;
}

// The surface stays the caller's to free. Null in gives null out, so renderText can pass on a
// failed rendering unchecked.
std::shared_ptr<Texture> Renderer::textureFromSurface(SDL_Surface* s) {
  if (!s) return nullptr;
  auto t = std::make_shared<Texture>();
  t->tex = SDL_CreateTextureFromSurface(r_, s);
  t->w = s->w;
  t->h = s->h;
  if (!t->tex) return nullptr;
  SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
  if (software_) SoftwareDraws::describe(*t, s);
  return t;
}

std::shared_ptr<Texture> Renderer::loadTexture(const std::string& fullPath) {
  SDL_Surface* s = IMG_Load(fullPath.c_str());
  if (!s) return nullptr;
  auto t = textureFromSurface(s);
  SDL_FreeSurface(s);
  return t;
}

namespace {
// Alpha scales only the colour's own alpha. Channels are clamped to 0..1 and rounded: 0.5 becomes
// 128.
SDL_Vertex vert(const Affine& m, double x, double y, const Color& c, double alpha, float u, float v) {
  Vec2 p = m.apply(x, y);
  auto clamp = [](double v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5); };
  SDL_Vertex out;
  out.position = {static_cast<float>(p.x), static_cast<float>(p.y)};
  out.color = {clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a * alpha)};
  out.tex_coord = {u, v};
  return out;
}
// Two triangles sharing the diagonal 0-2. geometry() compares index lists with this one to
// recognise a four-cornered shape.
const int kQuad[6] = {0, 1, 2, 0, 2, 3};
}  // namespace

void Renderer::drawTexture(Texture& t, const int src[4], double x0, double y0, double x1, double y1,
                           const Affine& m, const Color& tint, double alpha) {
  if (!t.tex || alpha <= 0) return;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // A source box without a positive width and height stands for the whole texture.
  if (src[2] > 0 && src[3] > 0) {
    u0 = static_cast<float>(src[0]) / t.w;
    v0 = static_cast<float>(src[1]) / t.h;
    u1 = static_cast<float>(src[0] + src[2]) / t.w;
    v1 = static_cast<float>(src[1] + src[3]) / t.h;
  }
  // A turn and a scale (no skew) is drawn as a rotated copy: SDL's software rasteriser
  // garbles large textured triangles, while its rotated copy is exact.
  double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double dot = m.a * m.c + m.b * m.d;
  // The mapped axes are perpendicular when their dot product is zero; the tolerance grows with
  // their lengths, so it holds at any scale. For a = 0, b = 2, c = -2, d = 0, both lengths are 2,
  // dot is 0 and the angle is 90 degrees.
  if (sx > 0 && sy > 0 && std::abs(dot) < 1e-9 * sx * sy) {
    double det = m.a * m.d - m.b * m.c;
    double angle = std::atan2(m.b, m.a) * 180 / M_PI;
    double w = (x1 - x0) * sx, h = (y1 - y0) * sy;
    // SDL turns a copy about the middle of dst when given no centre, so dst is the unturned box
    // placed around the mapped centre.
    Vec2 centre = m.apply((x0 + x1) / 2, (y0 + y1) / 2);
    SDL_FRect dst{static_cast<float>(centre.x - w / 2), static_cast<float>(centre.y - h / 2), static_cast<float>(w),
                  static_cast<float>(h)};
    SDL_Rect srcRect{0, 0, t.w, t.h};
    if (src[2] > 0 && src[3] > 0) srcRect = {src[0], src[1], src[2], src[3]};
    auto byte = [](double v) { return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5); };
    SDL_Color mod{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a * alpha)};
    // A negative determinant means a mirrored mapping. The angle follows the x axis, so the
    // mirroring is left to the y axis: a = -1, d = 1 becomes a half turn plus a vertical flip.
    SDL_RendererFlip flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    if (recording_) recording_->push_back({t.tex, srcRect, dst, angle, flip, mod, {}, {}});
    if (software_) {
      software_->copy(t, srcRect, dst, angle, flip, mod);
    } else {
      // Both mods persist on the texture, so they are set at each draw; otherwise the last tint
      // would carry over.
      SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(t.tex, mod.a);
      SDL_RenderCopyExF(r_, t.tex, &srcRect, &dst, angle, nullptr, flip);
    }
    return;
  }
  SDL_Vertex v[4] = {vert(m, x0, y0, tint, alpha, u0, v0), vert(m, x1, y0, tint, alpha, u1, v0),
                     vert(m, x1, y1, tint, alpha, u1, v1), vert(m, x0, y1, tint, alpha, u0, v1)};
  geometry(&t, v, 4, kQuad, 6);
}

// Recording comes before the choice of path, so the list is the same whichever one draws.
void Renderer::geometry(const Texture* t, const SDL_Vertex* v, int n, const int* idx, int count) {
  SDL_Texture* tex = t ? t->tex : nullptr;
  if (recording_) recording_->push_back({tex, {}, {}, 0, SDL_FLIP_NONE, {}, {v, v + n}, {idx, idx + count}});
  if (!software_) {
    SDL_RenderGeometry(r_, tex, v, n, idx, count);
    return;
  }
  // rectangle() may decline, and then SDL draws the shape. A four-point fillPolygon, and so a
  // stroke, produces the same indices as kQuad and is offered here too.
  if (!tex && count == 6 && std::equal(idx, idx + 6, kQuad) && software_->rectangle(v)) return;
  software_->drawnElsewhere();
  SDL_RenderGeometry(r_, tex, v, n, idx, count);
}

void Renderer::fillQuad(double x0, double y0, double x1, double y1, const Affine& m, const Color& c, double alpha) {
  if (alpha * c.a <= 0) return;
  SDL_Vertex v[4] = {vert(m, x0, y0, c, alpha, 0, 0), vert(m, x1, y0, c, alpha, 0, 0), vert(m, x1, y1, c, alpha, 0, 0),
                     vert(m, x0, y1, c, alpha, 0, 0)};
  geometry(nullptr, v, 4, kQuad, 6);
}

void Renderer::fillPolygon(const Vec2* pts, int n, const Affine& m, const Color& c, double alpha) {
  if (n < 3 || alpha * c.a <= 0) return;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  for (int i = 0; i < n; ++i) v.push_back(vert(m, pts[i].x, pts[i].y, c, alpha, 0, 0));
  // A fan around point 0: five points give 0-1-2, 0-2-3 and 0-3-4, which covers the shape properly
  // only when it is convex.
  for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {0, i, i + 1});
  geometry(nullptr, v.data(), n, idx.data(), static_cast<int>(idx.size()));
}

void Renderer::strokeSegment(Vec2 a, Vec2 b, double width, const Affine& m, const Color& c, double alpha) {
  // A segment of no length has no direction to set the width across, and would divide by zero
  // below; it draws nothing.
  double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  if (len == 0 || alpha * c.a <= 0) return;
  // Keep hairlines at least one pixel wide so they never vanish when scaled down.
  double pxPerUnit = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
  // w is half the width, laid off on both sides. At a scale of 0.25, a width of 1 is raised to 1 /
  // 0.25 = 4 units, which is one pixel.
  double w = std::max(width, pxPerUnit > 0 ? 1.0 / pxPerUnit : width) / 2;
  double nx = -dy / len * w, ny = dx / len * w;
  Vec2 p[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
  fillPolygon(p, 4, m, c, alpha);
}

// Call popClip only after a true result: after a false one it would remove the enclosing clip
// instead.
bool Renderer::pushClip(const Bounds& local, const Affine& m) {
  Bounds px = mapped(local, m);
  // Edges round to the nearest pixel, so clips that meet neither overlap nor leave a gap.
  int x0 = static_cast<int>(std::lround(px.xMin)), y0 = static_cast<int>(std::lround(px.yMin));
  // The size is the difference of rounded edges. Boxes 0 to 10.4 and 10.4 to 20.8 become 0 to 10
  // and 10 to 21; rounding the widths themselves would end the second at 20.
  SDL_Rect want{x0, y0, static_cast<int>(std::lround(px.xMax)) - x0, static_cast<int>(std::lround(px.yMax)) - y0};
  // Each stored clip is already cut to the one below, so the top one is enough. The first is cut
  // to the viewport, so before setViewport every clip is refused.
  SDL_Rect outer = clips_.empty() ? SDL_Rect{0, 0, pw_, ph_} : clips_.back();
  SDL_Rect in;
  if (want.w <= 0 || want.h <= 0 || !SDL_IntersectRect(&want, &outer, &in)) return false;
  clips_.push_back(in);
  SDL_RenderSetClipRect(r_, &in);
  return true;
}

void Renderer::popClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  SDL_RenderSetClipRect(r_, clips_.empty() ? nullptr : &clips_.back());
}

// Failures are cached as null too, so a missing font is looked up once per name and size. The
// returned font belongs to the cache; callers must not close it.
TTF_Font* Renderer::font(const std::string& name, int pixelSize) {
  auto key = std::make_pair(name, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  std::string file = fontFile(name);
  TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
  fonts_[key] = f;
  return f;
}

std::shared_ptr<Texture> Renderer::renderText(const std::string& text, const std::string& fontName, int pixelSize) {
  if (text.empty()) return nullptr;
  TTF_Font* f = font(fontName, std::max(pixelSize, 1));
  if (!f) return nullptr;
  // White takes on any colour when drawTexture multiplies it by the tint.
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  auto t = textureFromSurface(s);
  if (s) SDL_FreeSurface(s);
  return t;
}

// A text 160 wide at the base of 64 measures 160 * 16 / 64 = 40 at size 16. Empty text has no
// width but keeps a line's height; w and h are left alone on failure.
bool Renderer::measureText(const std::string& text, const std::string& fontName, double size, double& w, double& h) {
  const int base = 64;  // measure at a fixed size, then scale: keeps layout independent of resolution
  TTF_Font* f = font(fontName, base);
  if (!f) return false;
  int iw = 0, ih = 0;
  if (text.empty())
    ih = TTF_FontHeight(f);
  else
    TTF_SizeUTF8(f, text.c_str(), &iw, &ih);
  w = iw * size / base;
  h = ih * size / base;
  return true;
}

std::size_t Renderer::keptCopyBytes() const { return software_ ? software_->keptBytes() : 0; }

void Renderer::clear() {
  const SDL_Color black{0, 0, 0, 255};
  SDL_SetRenderDrawColor(r_, black.r, black.g, black.b, black.a);
  SDL_RenderClear(r_);
  if (software_) software_->beginFrame(black);
}

// The caller frees the surface, whose size is the one last given to setViewport; null on failure.
SDL_Surface* Renderer::readPixels() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pw_, ph_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

// The bundled face wins; otherwise the first fallback that exists serves, whatever the face. An
// empty result makes font() store null.
std::string fontFile(const std::string& face) {
  namespace fs = std::filesystem;
  std::string bundled = resourcePath("fonts/" + face + ".ttf");
  if (fs::exists(bundled)) return bundled;
  for (const std::string& f : appIdentity().fallbackFonts)
    if (fs::exists(f)) return f;
  static std::set<std::string> warned;
  // font() asks again for each new pixel size, so the set keeps the message to one per face.
  if (warned.insert(face).second) std::fprintf(stderr, "font not found: %s\n", face.c_str());
  return {};
}

}  // namespace platform
