/*
 * Builds jewels and gives them their physics bodies. createStaticJewel settles the colour, gets
 * the picture, stores shape, size and id on the jewel and puts it into the group, but makes no
 * body. addPhysicsBody is a later, separate call that reads the stored shape and size, so those
 * must be set first. A dynamic jewel that starts high up is also a bullet for its first three
 * seconds.
 */
#include "play/jewel.h"

#include <algorithm>

#include "app/constants.h"
#include "app/layout.h"
#include "app/utils_images.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "play/jewel_outlines.h"

namespace pellimar {

using namespace platform;

double newJewelId() {
  static double last = -1;
  double now = nowMs();
  // With the clock standing at 5000, three calls give 5000, 5000.001 and 5000.002. Ids therefore
  // rise even if the clock stalls or steps back.
  last = std::max(now, last + 0.001);
  return last;
}

std::string jewelPictureName(const std::string& shape, const std::string& colour, bool fixedPlatform) {
  return skinJewelImageName(SKIN, shape, colour, fixedPlatform);
}

JewelPtr newJewelPicture(const std::string& shape, const std::string& colour, double w, double h, bool fixedPlatform) {
  std::string file = jewelPictureName(shape, colour, fixedPlatform);
  // Asked for even when missing, so that the loader logs and lists it.
  std::string path = utils::skinImagePath(file);
  std::shared_ptr<Texture> tex = path.empty() ? nullptr : Engine::get().images().texture(path);
  auto j = std::make_shared<Jewel>(tex, w, h);
  j->setFileName(file);
  return j;
}

JewelPtr createStaticJewel(const std::string& shape, double width, double height, double rotation,
                           const std::string& colour, const std::vector<moving_step>* movingList, Group& group) {
  // The settled colour serves both the picture and jewelColor, so a defaulted jewel still names a
  // real colour to later readers such as the dust effect.
  std::string c = colour.empty() ? defaultJewelColor(shape, width, height) : colour;
  // An empty list counts as no list: the jewel gets the fixed platform picture and later a static
  // body.
  const bool moving = movingList && !movingList->empty();
  JewelPtr j = newJewelPicture(shape, c, width, height, !moving);
  j->jewelType = shape;
  j->jewelWidth = width;
  j->jewelHeight = height;
  j->jewelRotation = rotation;
  j->jewelColor = c;
  j->id = newJewelId();
  j->name = "jewel";
  j->setRotation(rotation);
  // No step is running yet; startNextMovingStep refuses numbers below 1 until createLevelBodies
  // sets the first.
  j->currentTransition = -1;
  if (moving) {
    j->movingList = *movingList;
    j->hasMovingList = true;
  }
  group.insert(j);
  return j;
}

void addPhysicsBody(const JewelPtr& jewel, BodyKind kind, double density, double friction, double bounce) {
  Physics& physics = Engine::get().physics();
  double w = jewel->jewelWidth, h = jewel->jewelHeight;
  std::vector<shape_fixture> outline;
  std::vector<FixtureDef> fixtures;
  const std::string& t = jewel->jewelType;
  if (t == "square") {
    // Outlines are drawn for a 256 pixel picture, so a jewel 64 wide and 128 high scales them by
    // 0.25 and 0.5.
    outline = physicsGetWithScale("square_256", w / 256, h / 256, density, friction, bounce);
  } else if (t == "triangle") {
    outline = physicsGetWithScale("triangle_256", w / 256, h / 256, density, friction, bounce);
  } else if (t == "teardrop") {
    // The teardrop outline is 179 wide, not 256, hence the other divisor for the width.
    outline = physicsGetWithScale(SKIN == "ZORP" ? "zorp_teardrop_179x256" : "teardrop_179x256", w / 179, h / 256,
                                  density, friction, bounce);
  } else if (t == "circle" && w == h) {
    // Only equal sides allow a true circle; a stretched one takes the scaled polygon outline
    // below.
    FixtureDef f;
    f.kind = FixtureDef::Kind::Circle;
    f.radius = w / 2;
    f.density = density;
    f.friction = friction;
    f.bounce = bounce;
    fixtures.push_back(f);
  } else if (t == "circle") {
    outline = physicsGetWithScale("circle_256", w / 256, h / 256, density, friction, bounce);
  }
  for (const auto& o : outline) fixtures.push_back(toFixtureDef(o));
  BodyType type = kind == BodyKind::Static ? BodyType::Static : kind == BodyKind::Kinematic ? BodyType::Kinematic
                                                                                         : BodyType::Dynamic;
  physics.addBody(jewel, type, fixtures);

  // With y growing downwards, this means more than 300 above the bottom: for a screenBottom of
  // 480, any y under 180.
  if (kind == BodyKind::Dynamic && jewel->y() < screenBottom - 300) {
    physics.setBullet(*jewel, true);
    // The jewel holds the timer's handle, so the callback keeps only a weak pointer and does not
    // prolong the jewel's life.
    std::weak_ptr<Jewel> weak = jewel;
    // clearBulletFlag: nothing for a jewel that has left the world meanwhile.
    jewel->bulletTimer = Engine::get().timers().performWithDelay(3000, [weak] {
      auto j = weak.lock();
      if (!j || j->isRemoved() || !j->body()) return;
      Engine::get().physics().setBullet(*j, false);
      j->bulletTimer = {};
    });
  }
}

}  // namespace pellimar
