#pragma once
// What an object the replay recorder tracks keeps of it: its id in the replay (0 until
// it is registered). Jewels and shelf icons carry it; the recorder finds it on the
// display objects it samples.

namespace pellimar {

struct RecordedObject {
  int recorder_object_id = 0;

 protected:
  ~RecordedObject() = default;
};

}  // namespace pellimar
