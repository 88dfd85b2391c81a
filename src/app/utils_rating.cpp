/*
 * Counts successes in the saved record and asks for a rating at multiples of a threshold, unless
 * the player has rated, declined for good or the prompt is switched off.
 */
#include "app/utils_rating.h"

#include <limits>

#include "app/constants.h"
#include "app/remote_setting_values.h"
#include "app/saved_data.h"
#include "app/utils_server.h"
#include "platform/alerts.h"

namespace pellimar::utils {

void checkforRatingPopup() {
  // Counted and saved before the tests, so the count also grows while no prompt may appear.
  savedData.num_rating_checks += 1;
  savedData.save();
  if (savedData.already_rated || savedData.stop_asking_about_rating) return;
  if (!_showRateThis) return;
  long long n = wholeWithin(savedData.num_rating_checks, 0, std::numeric_limits<long long>::max());
  if (n % THRESHOLD_FOR_ASKING_FOR_RATING != 0) return;
  platform::Alert a;
  a.title = "If you like " + APP_NAME + ", please rate it.";
  a.message = "Thanks for your support!";
  a.buttons = {"Rate Now", "No Thanks", "Don't ask again"};
  a.onComplete = onShowRatingClick;
  platform::showAlert(std::move(a));
}

void onShowRatingClick(int index) {
  // Button 2 stores nothing, so the question returns at the next multiple. Button 1 ends the
  // asking through rateApp, which sets already_rated.
  if (index == 1) {
    rateApp();
  } else if (index == 3) {
    savedData.stop_asking_about_rating = true;
    savedData.save();
  }
}

}  // namespace pellimar::utils
