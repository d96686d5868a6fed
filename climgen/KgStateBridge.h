// Hands the computation state to the later stages: the sun of every hour of the year and the shared random
// generator in the form the stage functions take.
#pragma once

#include "KgStageInputs.h"
#include "klimgen_state.h"

namespace klimgen::stages {

// The sun of every hour for the site of s (leaves the current day and hour of s at the last hour).
SolarYear buildSolarYear(State& s);

// The same table, built on first use and kept in s for the rest of the call (the site does not change
// within a call, and each call starts from a fresh state).
const SolarYear& solarYearOf(State& s);

// The library's one generator (seed in State::Seed).
class StateRandom final : public RandomStream {
 public:
  explicit StateRandom(State& s) : s_(s) {}
  void resetSeed() override;
  Real nextUniform() override;
  float gaussianPolar(float mean, float stdDev) override;

 private:
  State& s_;
};

}  // namespace klimgen::stages
