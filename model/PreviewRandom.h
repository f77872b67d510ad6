// The random source of the lighting preview's twinkles and ripples. The preview reseeds it with
// the current time in seconds before every batch of lit keys, so within one second the same keys
// get the same hues; tests put a fixed source in its place.
#pragma once

#include <random>

namespace rx::model {

class PreviewRandom {
  public:
    virtual ~PreviewRandom() = default;
    // Seeds the generator with the current time in seconds.
    virtual void SeedWithTime() = 0;
    // A non-negative number.
    virtual unsigned Next() = 0;
};

class TimeSeededRandom : public PreviewRandom {
  public:
    void SeedWithTime() override;
    unsigned Next() override;

  private:
    std::minstd_rand generator_;
};

}  // namespace rx::model
