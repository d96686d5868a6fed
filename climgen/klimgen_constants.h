// Mathematical and physical constants shared by the stages of the climate library.
#pragma once

#include "klimgen_state.h"

namespace klimgen {

inline constexpr Real kPi = 3.14159265358979323846L;
// Degrees per radian, as the data files and the station search round it.
inline constexpr Real kDegreesPerRadian = Real(57.2957795);
// 0 °C in kelvin.
inline constexpr double kCelsiusToKelvin = 273.15;
// Stefan–Boltzmann constant, W/(m² K⁴).
inline constexpr double kStefanBoltzmann = 5.67e-8;

}  // namespace klimgen
