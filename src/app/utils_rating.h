#pragma once
// The rating prompt: every tenth counted level success asks for a rating.
namespace pellimar::utils {

// Counts one level success and may show the rating alert.
void checkforRatingPopup();
// The rating alert's listener (1-based button index).
void onShowRatingClick(int index);

}  // namespace pellimar::utils
