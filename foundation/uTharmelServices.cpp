#include "uTharmelServices.h"

namespace {
TTharmelServices* gServices = nullptr;
}

TTharmelServices* dmTharmel() { return gServices; }

TTharmelServices* SetTharmelServices(TTharmelServices* services) {
  TTharmelServices* previous = gServices;
  gServices = services;
  return previous;
}
