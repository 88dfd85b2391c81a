// Runs every registered generator, in parallel, into the folder given on the command line.
#include "art.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/resource_manifest.h"

namespace fs = std::filesystem;

namespace art {
namespace {
// Generators enter a registry through Registrar objects, and main has a pool of threads take them
// by index and run them. Each generator calls back into image, writeFile or madeFile, which report
// every finished path to madeFile. Each render owns its surface, so drawing needs no lock; the
// threads share only the set of made paths, under g_fsMutex, and an atomic failure count. The
// output folder is set before the threads start. The manifest comes after they have joined, and
// only if nothing failed.
struct Entry {
  const char* name;
  void (*fn)();
};
// The local static is built on first call, so a Registrar constructed during static initialisation
// finds a live vector whatever order the source files are initialised in.
std::vector<Entry>& registry() {
  static std::vector<Entry> r;
  return r;
}
std::string g_outputDir;
std::mutex g_fsMutex;
std::set<std::string> g_made;  // below the output folder, guarded by g_fsMutex
std::atomic<int> g_failures{0};

void ensureParent(const std::string& full) {
  std::lock_guard<std::mutex> lock(g_fsMutex);
  fs::create_directories(fs::path(full).parent_path());
}

std::string variantName(const std::string& path, const char* suffix) {
  auto dot = path.rfind('.');
  return path.substr(0, dot) + suffix + path.substr(dot);
}

bool endsWith(const std::string& s, const char* e) {
  size_t n = std::char_traits<char>::length(e);
  return s.size() >= n && s.compare(s.size() - n, n, e) == 0;
}

bool save(cairo_surface_t* surf, const std::string& full) {
  ensureParent(full);
  bool ok;
  if (endsWith(full, ".jpg")) {
    int w = cairo_image_surface_get_width(surf), h = cairo_image_surface_get_height(surf);
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surf);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < h; ++y) {
      // An ARGB32 pixel is a native-endian 32-bit word, so shifts pick the channels on either byte
      // order. Rows are found by stride, which may exceed w * 4.
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      auto* out = static_cast<unsigned char*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w; ++x) {
        uint32_t p = row[x];  // premultiplied on black: use as is
        out[x * 3 + 0] = (p >> 16) & 0xff;
        out[x * 3 + 1] = (p >> 8) & 0xff;
        out[x * 3 + 2] = p & 0xff;
      }
    }
    ok = IMG_SaveJPG(s, full.c_str(), 90) == 0;
    SDL_FreeSurface(s);
  } else {
    ok = cairo_surface_write_to_png(surf, full.c_str()) == CAIRO_STATUS_SUCCESS;
  }
  return ok;
}

// The callback draws in w x h units and the scale maps them to pixels, so one drawing serves each
// size.
void render(const std::string& path, int pw, int ph, double scale, double w, double h, const Draw& draw) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(pw, 1), std::max(ph, 1));
  cairo_t* cr = cairo_create(surf);
  cairo_scale(cr, scale, scale);
  draw(cr, w, h);
  cairo_destroy(cr);
  // save runs first and has released g_fsMutex by the time madeFile locks it; the mutex is not
  // recursive.
  madeFile(path, save(surf, fullPath(path)));
  cairo_surface_destroy(surf);
}
}  // namespace

Registrar::Registrar(const char* name, void (*fn)()) { registry().push_back({name, fn}); }

const std::string& outDir() { return g_outputDir; }
std::string fullPath(const std::string& relative) { return g_outputDir + "/" + relative; }

// Each variant's pixel size is rounded after scaling: a width of 10.5 gives 11 plain and 21 at
// @2x.
void image(const std::string& path, double w, double h, const Draw& draw, Variants variants) {
  render(path, (int)std::lround(w), (int)std::lround(h), 1.0, w, h, draw);
  if (variants != Variants::PlainOnly)
    render(variantName(path, "@2x"), (int)std::lround(w * 2), (int)std::lround(h * 2), 2.0, w, h, draw);
  if (variants == Variants::All)
    render(variantName(path, "@4x"), (int)std::lround(w * 4), (int)std::lround(h * 4), 4.0, w, h, draw);
}

void imagePx(const std::string& path, int pw, int ph, const Draw& draw) {
  render(path, pw, ph, 1.0, pw, ph, draw);
}

namespace {
bool writeBytes(const std::string& path, const std::string& bytes) {
  std::string full = fullPath(path);
  ensureParent(full);
  std::ofstream f(full, std::ios::binary);
  f << bytes;
  // Flushing brings out buffered write errors; a failed open also ends up false here.
  return static_cast<bool>(f.flush());
}

void countFailure(const std::string& path) {
  std::fprintf(stderr, "asset_gen: cannot write %s\n", fullPath(path).c_str());
  ++g_failures;
}
}  // namespace

// Stays out of g_made, so the manifest omits the file, yet a failed write still counts.
void writeScratchFile(const std::string& path, const std::string& bytes) {
  if (!writeBytes(path, bytes)) countFailure(path);
}

void writeFile(const std::string& path, const std::string& bytes) { madeFile(path, writeBytes(path, bytes)); }

void madeFile(const std::string& path, bool written) {
  if (!written) return countFailure(path);
  std::lock_guard<std::mutex> lock(g_fsMutex);
  g_made.insert(path);
}

namespace {
// Written last, and only when every file was: the game takes the folder by it.
bool writeManifest() {
  std::string list;
  // No lock is needed once the workers have joined. The set is sorted, so thread timing cannot
  // change the list.
  for (const auto& path : g_made) list += path + "\n";
  const std::string full = fullPath(pellimar::kResourceManifest), tmp = full + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << list;
    if (!f.flush()) return false;
  }
  std::error_code ec;
  // The stream is closed by now, and the rename puts the full list in place in one step.
  fs::rename(tmp, full, ec);
  return !ec;
}
}  // namespace

}  // namespace art

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: asset_gen OUTPUT_DIR\n");
    return 2;
  }
  art::g_outputDir = argv[1];
  fs::create_directories(art::g_outputDir);
  auto& reg = art::registry();
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0.
  unsigned n = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < n; ++i)
    pool.emplace_back([&] {
      // The atomic increment hands each index to one thread; with 5 entries, a thread that draws 5
      // or more stops.
      for (size_t k; (k = next++) < reg.size();) reg[k].fn();
    });
  for (auto& t : pool) t.join();
  if (art::g_failures > 0) {
    std::fprintf(stderr, "asset_gen: %d files not written; no %s\n", art::g_failures.load(), pellimar::kResourceManifest);
    return 1;
  }
  if (!art::writeManifest()) {
    std::fprintf(stderr, "asset_gen: cannot write %s\n", art::fullPath(pellimar::kResourceManifest).c_str());
    return 1;
  }
  std::printf("asset_gen: %zu generators, %zu files into %s\n", reg.size(), art::g_made.size(),
              art::g_outputDir.c_str());
  return 0;
}
