/*
 * Draws an alert as a dimmed screen with a centred box holding title, message and a row of
 * numbered buttons. The texts are wrapped first, because the box height follows from their line
 * counts. The shapes then go into a temporary group, back to front, which is drawn once and
 * dropped, so nothing joins the stage.
 */
#include "platform/headless_alert_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/app_identity.h"
#include "platform/display.h"
#include "platform/renderer.h"
#include "platform/text_wrap.h"

namespace platform {

namespace {

constexpr double kBoxWidth = 250, kPad = 12, kTitleSize = 13, kMessageSize = 10, kButtonHeight = 26;
constexpr size_t kMostMessageLines = 14;

double textWidth(Renderer& r, std::string_view text, double size) {
  double w = 0, h = 0;
  r.measureText(std::string(text), "", size, w, h);
  return w;
}

std::vector<std::string> wrapped(Renderer& r, const std::string& text, double size, double width) {
  std::vector<std::string> lines;
  for (const WrappedLine& l : wrapText(text, width, [&](std::string_view s) { return textWidth(r, s, size); })) {
    // Reached only when a further line exists, so a text of exactly 14 lines gets no dots. The
    // title is capped the same way.
    if (lines.size() == kMostMessageLines) {
      lines.back() += " ...";
      break;
    }
    lines.emplace_back(text.substr(l.begin, l.end - l.begin));
  }
  return lines;
}

void addText(Group& g, const std::string& text, double size, double x, double y, Color c) {
  auto t = make<Text>(text, "", size);
  t->setTextColor(c);
  t->setPosition(x, y);
  g.insert(t);
}

std::shared_ptr<RectShape> rect(Group& g, double x, double y, double w, double h, Color fill) {
  auto box = make<RectShape>(w, h);
  box->setFill(fill);
  box->setPosition(x, y);
  g.insert(box);
  return box;
}

}  // namespace

void drawHeadlessAlert(Renderer& r, const Alert& alert) {
  const ContentSize design = appIdentity().designSize;
  const double cx = design.width / 2, inner = kBoxWidth - 2 * kPad;
  auto title = wrapped(r, alert.title, kTitleSize, inner);
  auto message = wrapped(r, alert.message, kMessageSize, inner);
  const double titleLine = kTitleSize * 1.3, messageLine = kMessageSize * 1.35;
  // At least 1, so the width division below never divides by zero; an alert without buttons still
  // keeps the row's height.
  const size_t buttons = std::max<size_t>(alert.buttons.size(), 1);
  const double height = kPad + title.size() * titleLine + 6 + message.size() * messageLine + 10 + kButtonHeight + kPad;

  auto g = make<Group>();
  // Larger than any visible area, whatever the letterbox.
  rect(*g, cx, design.height / 2, design.width * 4, design.height * 4, {0, 0, 0, 0.55});
  double top = design.height / 2 - height / 2;
  auto box = rect(*g, cx, design.height / 2, kBoxWidth, height, {0.94, 0.94, 0.96, 1});
  box->setStroke({0.35, 0.35, 0.4, 1}, 1);
  double y = top + kPad + titleLine / 2;
  for (const auto& line : title) {
    addText(*g, line, kTitleSize, cx, y, {0.1, 0.1, 0.15, 1});
    y += titleLine;
  }
  // y is a line's centre: step back half a title line to the title's bottom edge, then down the
  // gap and half a message line.
  y += 6 - titleLine / 2 + messageLine / 2;
  for (const auto& line : message) {
    addText(*g, line, kMessageSize, cx, y, {0.2, 0.2, 0.25, 1});
    y += messageLine;
  }
  // Two buttons in the inner width of 226 get (226 - 6) / 2 = 110 each, with centres 58 left and
  // right of cx.
  const double gap = 6, w = (inner - gap * (buttons - 1)) / buttons;
  const double by = top + height - kPad - kButtonHeight / 2;
  for (size_t i = 0; i < alert.buttons.size(); ++i) {
    double bx = cx - inner / 2 + w / 2 + i * (w + gap);
    rect(*g, bx, by, w, kButtonHeight, {0.25, 0.45, 0.85, 1});
    addText(*g, std::to_string(i + 1) + ": " + alert.buttons[i], kMessageSize, bx, by, {1, 1, 1, 1});
  }
  g->draw(r, r.contentToPixels(), 1.0);
}

}  // namespace platform
