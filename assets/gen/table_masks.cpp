// The leaderboard table's masks, one for each table height: white where the table
// shows. The table clips to a rectangle of the same size.
#include <string>

#include "art.h"

ART_GENERATOR(table_masks) {
  for (int h : {300, 330, 350, 385})
    art::image("images/default/mask300x" + std::to_string(h) + ".png", 300, h, [](cairo_t* cr, double, double) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
    });
}
